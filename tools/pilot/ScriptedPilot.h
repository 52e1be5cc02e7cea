#pragma once

#include <cstdint>
#include <cstdlib>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/Players.h"

// A scripted pilot for one ship, header only, for tools and tests:
// zeph-recorddemo records the attract demo with it, the playthrough test flies
// a whole game with it, and the walks use it; the game knows nothing of it. It
// reads the game's own records (air enemies, ground targets, enemy bullets)
// once a game frame and answers the input byte the ship should fly with, as
// the recorded demo holds it: it weighs the nine ways to fly by the bullets
// and enemies they meet in the next 16 ticks against a goal (an entrance
// square when asked, a weapon box, the nearest target above, else its weaving
// home column), fires in volleys and sends a nova into a crowd or when no way
// is clear. Integer arithmetic only, no clocks: the same game state always
// gives the same byte. Tune it here; the attract goldens and RecordedDemo
// judge the result.
namespace zeph_pilot {

struct Options {
    bool seekEntrances = false;   // steer into the entrance square of an underworld level
    bool collectBoxes = true;     // fly into weapon and nova boxes
    bool useNovas = true;
};

class Pilot {
public:
    explicit Pilot(int index) : index_(index) {}

    // The input byte for this frame (both half-frames of it). Call once a
    // game frame, before the half-frame that reads the demo's bytes.
    uint8_t Decide(const Options& options, int avoidTarget = -1) {
        ++frame_;
        const PlayerStruct& me = index_ == 0 ? Pl1Dat : Pl2Dat;
        Goal goal = ChooseGoal(me, options, avoidTarget);
        target_ = goal.target;
        uint8_t bits = 0;
        if (me.state == PlayerState_Play) {
            int bestHazard = 0;
            bits = BestMove(me, goal, &bestHazard);
            if ((frame_ & 15) < 11) bits |= PlayerInput_Fire;   // volleys, with a pause between
            if (options.useNovas && WantsNova(me, bestHazard)) {
                bits |= PlayerInput_Nova;
                lastNova_ = frame_;
            }
        }
        RememberEnemies();
        return bits;
    }

    // The air-enemy slot (0 to 23) or ground slot (100 to 123) aimed at in
    // the last decision, -1 for none: the other ship can leave it alone.
    int Target() const { return target_; }

private:
    struct Goal {
        int x, y;     // wanted top-left of the ship, world x and row + 256
        int weight;   // how strongly it pulls against the hazards
        int target;
    };

    static constexpr int kLeft = 256, kRight = 512, kTop = 258, kBottom = 480;   // the ship's reach on screen
    static constexpr int kCruise = 420;        // the row the ship keeps when nothing else calls
    static constexpr int kHorizon = 16;        // ticks looked ahead for bullets and enemies
    static constexpr int kClearance = 6;       // pixels kept between the ship and a bullet
    static constexpr int kNovaPause = 250;     // frames between two novas
    static constexpr int kShipWreck = 5;       // a weapon ship's frames from here on are its wreck
    static constexpr int kWingOpen = 3;        // a final-enemy wing's frames from here on: destroyed, opening, open

    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
    // A triangle wave of the frame count: -amplitude to +amplitude and back in period frames.
    static int Triangle(int frame, int period, int amplitude) {
        int t = frame % period;
        int half = period / 2;
        int v = t < half ? t : period - t;
        return (v * 4 * amplitude) / period - amplitude;
    }
    static int ScreenToWorld(int x) { return XCoord - 256 + x; }

    static bool IsAirTarget(const EnemyStruct& e) {
        if (e.x == 0 || e.dying != 0 || (e.flags & EnemyFlag_Unshootable)) return false;
        if (e.kind == EnemyKind_WeaponBox || e.kind == EnemyKind_Explosion) return false;
        if (e.kind == EnemyKind_WeaponShip && e.frame >= kShipWreck) return false;
        // The final enemy's bottom takes no damage until both wings are open:
        // shots at it are wasted while a wing still fires.
        if (e.kind == EnemyKind_FinalBoss && &e == &EneDat[kSlotPuffA] &&
            (EneDat[kSlotBottom].frame < kWingOpen || EneDat[kSlotPuffB].frame < kWingOpen))
            return false;
        return e.hitPoints >= 0 && e.boxRight > e.boxLeft && e.boxBottom > 262 && e.boxTop < 500;
    }
    static bool IsGroundTarget(const GroundStruct& g) {
        if (g.x == 0 || g.boxWidth <= 0 || (g.flags & GroundFlag_NoHit)) return false;
        if (g.type == GroundType_Entrance || g.type == GroundType_Hole) return false;
        if (g.type >= GroundType_Static && g.frame >= g.deadFrame) return false;
        return g.y + g.height > 262 && g.y < 500;
    }

    int HomeX() const {
        // Player 1 keeps to the left, player 2 to the right; both weave.
        int home = index_ == 0 ? 336 : 432;
        return ScreenToWorld(home + Triangle(frame_ + index_ * 40, 160, 56));
    }
    int CruiseY() const { return kCruise + Triangle(frame_ + index_ * 96, 192, 28); }

    Goal ChooseGoal(const PlayerStruct& me, const Options& options, int avoidTarget) const {
        const int shipCentre = me.worldX + 16;
        if (options.seekEntrances) {
            for (const GroundStruct& g : GroDat) {
                if (g.x == 0 || g.type != GroundType_Entrance || g.y < 200) continue;
                return {g.x, Clamp(g.y, kTop + 2, kBottom - 2), 32, -1};
            }
        }
        if (options.collectBoxes) {
            for (int i = 0; i < kEnemySlots; ++i) {
                const EnemyStruct& e = EneDat[i];
                if (e.x == 0 || e.kind != EnemyKind_WeaponBox || e.boxTop < 280 || e.boxTop > 470) continue;
                return {(e.boxLeft + e.boxRight) / 2 - 16, Clamp(e.boxTop - 8, kTop, kBottom), 4, -1};
            }
        }
        // The nearest target above the ship, air enemies before ground targets.
        int best = -1, bestScore = 1 << 30, bestX = 0, bestBottom = 0;
        for (int i = 0; i < kEnemySlots; ++i) {
            const EnemyStruct& e = EneDat[i];
            if (!IsAirTarget(e) || e.boxTop >= me.worldY - 8 || i == avoidTarget) continue;
            int centre = (e.boxLeft + e.boxRight) / 2;
            int score = std::abs(centre - shipCentre) + std::abs(centre - (HomeX() + 16)) / 2;
            if (score < bestScore) best = i, bestScore = score, bestX = centre, bestBottom = e.boxBottom;
        }
        if (best < 0) {
            for (int i = 0; i < kGroundSlots; ++i) {
                const GroundStruct& g = GroDat[i];
                if (!IsGroundTarget(g) || g.boxTop >= me.worldY - 8 || 100 + i == avoidTarget) continue;
                int centre = (g.boxLeft + g.boxRight) / 2;
                int score = std::abs(centre - shipCentre) + std::abs(centre - (HomeX() + 16)) / 2;
                if (score < bestScore) best = 100 + i, bestScore = score, bestX = centre, bestBottom = 0;
            }
        }
        if (best < 0) return {HomeX(), CruiseY(), 1, -1};
        // Below a low enemy, never under its body.
        int y = CruiseY();
        if (bestBottom + 48 > y) y = bestBottom + 48;
        return {bestX - 16 + Triangle(frame_, 48, 6), Clamp(y, kTop, kBottom), 2, best};
    }

    // Hazard of flying one way for the next ticks: bullets and air enemies
    // that come closer than the clearance, the earlier the worse.
    int Hazard(const PlayerStruct& me, int mx, int my) const {
        const int lo = ScreenToWorld(kLeft), hi = ScreenToWorld(kRight);
        int hazard = 0;
        for (int k = 1; k <= kHorizon; ++k) {
            const int sx = Clamp(me.worldX + 2 * k * mx, lo, hi);
            const int sy = Clamp(me.worldY + 2 * k * my, kTop, kBottom);
            const int weight = kHorizon + 1 - k;
            for (const BulletStruct& b : BulDat) {
                if (b.x == 0) continue;
                const int bx = static_cast<int>((static_cast<int64_t>(b.x) + int64_t(k) * b.speedX) >> 16);
                const int by = static_cast<int>((static_cast<int64_t>(b.y) + int64_t(k) * b.speedY) >> 16);
                const int d = Distance(bx, bx, by, by, sx, sx + 25, sy, sy + 23);
                if (d < kClearance) hazard += weight * (kClearance - d);
            }
            for (int i = 0; i < kEnemySlots; ++i) {
                const EnemyStruct& e = EneDat[i];
                if (e.x == 0 || e.dying != 0 || (e.flags & EnemyFlag_Ground) || e.kind == EnemyKind_WeaponBox) continue;
                // Enemies move once a frame: their last step, for half as many frames as ticks.
                const int vx = e.boxLeft - prevLeft_[i], vy = e.boxTop - prevTop_[i];
                const bool known = prevSeen_[i] && std::abs(vx) < 24 && std::abs(vy) < 24;
                const int ox = known ? vx * k / 2 : 0, oy = known ? vy * k / 2 : 0;
                const int d = Distance(e.boxLeft + ox, e.boxRight + ox, e.boxTop + oy, e.boxBottom + oy, sx + 7, sx + 25,
                                       sy + 7, sy + 23);
                if (d < kClearance + 2) hazard += weight * (kClearance + 2 - d);
            }
        }
        return hazard;
    }

    // Gap between two boxes (0 when they overlap).
    static int Distance(int l1, int r1, int t1, int b1, int l2, int r2, int t2, int b2) {
        int dx = l1 > r2 ? l1 - r2 : l2 > r1 ? l2 - r1 : 0;
        int dy = t1 > b2 ? t1 - b2 : t2 > b1 ? t2 - b1 : 0;
        return dx > dy ? dx : dy;
    }

    uint8_t BestMove(const PlayerStruct& me, const Goal& goal, int* bestHazard) const {
        static const int kMoves[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
        int best = 0, bestCost = 1 << 30;
        *bestHazard = 0;
        for (int m = 0; m < 9; ++m) {
            const int mx = kMoves[m][0], my = kMoves[m][1];
            const int hazard = Hazard(me, mx, my);
            // One frame's step towards the goal (two ticks of two pixels).
            const int nx = me.worldX + 4 * mx, ny = Clamp(me.worldY + 4 * my, kTop, kBottom);
            const int cost = hazard * 64 + goal.weight * (std::abs(nx - goal.x) + std::abs(ny - goal.y));
            if (cost < bestCost) best = m, bestCost = cost, *bestHazard = hazard;
        }
        uint8_t bits = 0;
        if (kMoves[best][0] > 0) bits |= PlayerInput_Right;
        if (kMoves[best][0] < 0) bits |= PlayerInput_Left;
        if (kMoves[best][1] < 0) bits |= PlayerInput_Up;
        if (kMoves[best][1] > 0) bits |= PlayerInput_Down;
        return bits;
    }

    // A nova when crowded: many air enemies close by, or a hit no way out of.
    bool WantsNova(const PlayerStruct& me, int bestHazard) const {
        if (me.novas <= 0 || SmrCnt != 0 || frame_ - lastNova_ < kNovaPause) return false;
        int close = 0;
        for (const EnemyStruct& e : EneDat)
            if (IsAirTarget(e) && !(e.flags & EnemyFlag_Ground) &&
                Distance(e.boxLeft, e.boxRight, e.boxTop, e.boxBottom, me.worldX, me.worldX + 32, me.worldY, me.worldY + 30) < 72)
                ++close;
        return close >= 5 || bestHazard >= 16 * kClearance;
    }

    void RememberEnemies() {
        for (int i = 0; i < kEnemySlots; ++i) {
            prevSeen_[i] = EneDat[i].x != 0;
            prevLeft_[i] = EneDat[i].boxLeft;
            prevTop_[i] = EneDat[i].boxTop;
        }
    }

    int index_;
    int frame_ = 0;
    int lastNova_ = -kNovaPause;
    int target_ = -1;
    bool prevSeen_[kEnemySlots] = {};
    int prevLeft_[kEnemySlots] = {};
    int prevTop_[kEnemySlots] = {};
};

}  // namespace zeph_pilot
