/*
 * Runs the two ships from reset through entry, play, explosion and respawn or game over, and draws
 * them and their message panels. A reset or respawn sets entryCounter, DoMvPl counts it down and
 * switches to play, HitPlayer starts the explosion, and PlayerExplosionStep ends it with a new
 * entry or game over. The resets and PlayerExplosionStep also set fadeCount, fadeStart and
 * panelImage, which Faders then works off. Countr paces the tilt, the shield pulse, the flame and
 * the turns of the extra-life check.
 */
#include "game/core/Players.h"

#include <cmath>
#include <cstring>

#include "game/core/AmigaGfx.h"
#include "game/core/Drawing.h"
#include "game/core/Globals.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Sound.h"
#include "game/frontend/LeaderBoardHandler.h"

const uint16_t FlameCol[5] = {0x0F50, 0x0F70, 0x0F90, 0x0FB0, 0x0FD0};

namespace {

// The panel's dissolve: 8 random pixels a step in each of its 6 blocks of
// 16 x 16 (three per half), 32 steps in all.
constexpr int kFadeBlocks = 6;
constexpr int kFadeBlockPixels = 256;
constexpr int kFadePixelsPerStep = 8;
constexpr uint16_t kFadeDone = 256;
constexpr uint16_t kFadeOutFrom = 33;     // the dissolve out takes the last 32 ticks
constexpr uint16_t kFadeNoCount = 900;    // panels from here do not count down
constexpr int kPanelScreenX = 256;
constexpr int kPanelRightX = 272;
constexpr int kPanelPixels = kFadeBlocks * kFadeBlockPixels;
constexpr int kRandomTableBytes = 256;

constexpr uint8_t kNovasAtStart = 3;
constexpr uint8_t kNovasAtHardest = 1;
constexpr int kHardest = 3;

int StartNovas() { return optionDifficulty == kHardest ? kNovasAtHardest : kNovasAtStart; }

// Tilt moves in steps of 2 because it counts pictures: the even one is the ship's left half, the
// next its right half. An odd value would pair halves of different tilts.
void TiltTowardsLevel(PlayerStruct* p) {
    if (p->tilt < kTiltLevel) p->tilt += 2;
    else if (p->tilt > kTiltLevel) p->tilt -= 2;
}

// Steps 1 and 3 to 5 of the three resets; the caller has chosen the weapon.
void ResetPlayer(PlayerStruct* p) {
    std::memset(p->missiles, 0, sizeof p->missiles);
    p->moveX = p->moveY = p->carryX = p->carryY = 0.0f;
    p->novaActive = 0;
    p->continueOffered = 0;
    p->bonus = 0;
    p->freeEntry = 0;
    p->input = 0;
    p->fireTimer = 0;
    p->repeatDelay = 0;
    p->explosion = 0;
    p->fadeProgress = 0;
    PutMis(WeaponBlock(p->weapon, p->level), p);
    // The entering ship is still counted here; DoMvPl takes it off when play begins, so 3 leaves 2
    // in reserve.
    p->lives = static_cast<uint8_t>(Option[0]);
    p->novas = static_cast<int16_t>(StartNovas());
    p->state = PlayerState_Entering;
    p->entryCounter = kEntryTicks;
    p->x = p->startX;
    // Just below the visible screen, whose last row is 511.
    p->y = 512;
    p->tilt = kTiltLevel;
    p->drawHeight = 30;
    p->timer = kEntryShieldTicks;
    p->fadeCount = kReadyPanelTicks;
    p->fadeStart = kReadyPanelTicks;
    p->panelImage = p->readyImage;
    std::memset(p->score, '0', sizeof p->score);
    std::memset(p->lastExtra, '0', sizeof p->lastExtra);
    // An absent player gets the whole reset first, then is parked off screen with its panel
    // stopped.
    if (p->present == 0) {
        p->fadeCount = 0;
        p->state = PlayerState_Out;
        p->x = p->y = p->worldX = p->worldY = kAbsent;
    }
}

// Pointer movement: whole pixels from the accumulators, the rest carried.
void PointerMove(PlayerStruct* p) {
    // A move of 2.6 becomes 3 pixels and adds -0.4 to the carry, so rounding loses no distance.
    const float wholeX = std::round(p->moveX), wholeY = std::round(p->moveY);
    p->carryX += p->moveX - wholeX;
    p->carryY += p->moveY - wholeY;
    p->moveX = p->moveY = 0.0f;
    const int dx = static_cast<int>(wholeX), dy = static_cast<int>(wholeY);
    const bool even = (Countr & 1) == 0;
    if (dy < 0) p->y += dy;
    if (p->y < kShipTop) p->y = kShipTop;
    if (dx > 0) {
        p->x += dx;
        // Tilt changes on every second tick here but levels on every fourth, so the ship banks
        // faster than it rights itself.
        if (even && p->tilt <= kTiltRight - 2) p->tilt += 2;
    }
    if (p->x > kShipRight) p->x = kShipRight;
    if (dy > 0) p->y += dy;
    if (p->y > kShipBottom) p->y = kShipBottom;
    if (dx < 0) {
        p->x += dx;
        if (even && p->tilt > kTiltLeft + 1) p->tilt -= 2;
    }
    if (p->x < kShipLeft) p->x = kShipLeft;
    if ((Countr & 3) == 0 && dx == 0) TiltTowardsLevel(p);
}

// The bounds are tested before the 2-pixel step, so an even y stops at 258. Opposite directions
// are both carried out and cancel out away from the bounds.
void DigitalMove(PlayerStruct* p, uint8_t bits) {
    const bool tiltTick = (Countr & 3) == 0;
    if ((bits & PlayerInput_Up) && p->y > kStepTop) p->y -= 2;
    if (bits & PlayerInput_Right) {
        if (p->x < kStepRight) p->x += 2;
        if (tiltTick && p->tilt < kTiltRight) p->tilt += 2;
    }
    if ((bits & PlayerInput_Down) && p->y < kStepBottom) p->y += 2;
    if (bits & PlayerInput_Left) {
        if (p->x > kStepLeft) p->x -= 2;
        if (tiltTick && p->tilt > kTiltLeft) p->tilt -= 2;
    }
    if (tiltTick && !(bits & (PlayerInput_Left | PlayerInput_Right))) TiltTowardsLevel(p);
}

uint16_t* PanelBuffer(const PlayerStruct* p) { return PlayerIndex(p) == 0 ? SpBf1A : SpBf2A; }

}  // namespace

int PlayerIndex(const PlayerStruct* player) { return player == &Pl2Dat ? 1 : 0; }

// ---- Weapon blocks ----------------------------------------------------------------

const MissileBlockStruct* WeaponBlock(int weapon, int level) {
    // Out-of-range values take the nearest valid row or column, so the index stays within the
    // table's weapons and levels.
    if (weapon < 0) weapon = 0;
    if (weapon >= kWeapons) weapon = kWeapons - 1;
    if (level < 0) level = 0;
    if (level > kTopLevel) level = kTopLevel;
    return WepTab[weapon * kWeaponLevels + level];
}

// Level is not copied, so the caller must set it itself and call this again after each change, or
// the ship keeps firing the old block.
void PutMis(const MissileBlockStruct* block, PlayerStruct* p) {
    p->fireInterval = block->fireInterval;
    p->weapon = block->weapon;
    p->volleySize = block->volleySize;
    p->rearVolleySize = block->rearVolleySize;
    std::memcpy(p->slotModes, block->slotModes, sizeof p->slotModes);
    p->hitWidth = block->hitWidth;
    p->hitHeight = block->hitHeight;
    p->pattern = block->pattern;
}

// Clears the whole records, presence, start position and panel images included, so these must be
// filled in again before a reset uses them. The drawing code skips null pictures and buffers.
void InitPlayers() {
    std::memset(&Pl1Dat, 0, sizeof Pl1Dat);
    std::memset(&Pl2Dat, 0, sizeof Pl2Dat);
    Ship1Ptr = Ship2Ptr = ShipExpl1Ptr = ShipExpl2Ptr = nullptr;
    GetReady1Ptr = GetReady2Ptr = GameOver1Ptr = GameOver2Ptr = FireToContPtr = nullptr;
    SpBf1A = SpBf2A = nullptr;
    Booster1Adr[0] = Booster1Adr[1] = Booster2Adr[0] = Booster2Adr[1] = nullptr;
    Sprite1Adr[0] = Sprite1Adr[1] = Sprite2Adr[0] = Sprite2Adr[1] = nullptr;
    TwoPla = 0;
    EndLis = 0;
    ExGame = 0;
    Timers = 0;
    AutoPilotAdr = AutoPilotPtr = nullptr;
    // The nova's table position would point into the last Manager's table.
    ValAdr = nullptr;
}

// The fullest of the three resets: it also clears the continue and name-entry fields and picks the
// starting level, 2 at difficulty 0 and 0 otherwise.
void ResPly(PlayerStruct* p) {
    p->noContinue = 0;
    p->nameCountdown = 0;
    p->weapon = 3;
    p->level = optionDifficulty == 0 ? 2 : 0;
    ResetPlayer(p);
}

// Keeps the level the record already holds.
void SomPly(PlayerStruct* p) {
    p->weapon = 3;
    ResetPlayer(p);
}

// Keeps both weapon and level, so they must be set before the call.
void DemPly(PlayerStruct* p) { ResetPlayer(p); }

// Missiles and nova are cleared on every path, even when the player is not put back. Lives, score,
// novas and weapon stay as they are.
void StrPla(PlayerStruct* p) {
    std::memset(p->missiles, 0, sizeof p->missiles);
    p->novaActive = 0;
    if (p->state > 174) {
        p->fadeCount = 0;
        p->state = PlayerState_Out;
        p->noContinue = 255;
        return;
    }
    // A running explosion is left alone, since PlayerExplosionStep does the respawn or game over
    // itself at its end.
    if (p->explosion != 0) return;
    // Makes DoMvPl skip the life it otherwise takes at the end of an entry.
    p->freeEntry = 1;
    p->state = PlayerState_Entering;
    // The numbers here equal kEntryTicks, kTiltLevel, kEntryShieldTicks and kReadyPanelTicks;
    // change them together to keep this entry like the others.
    p->entryCounter = 145;
    p->y = 512;
    p->x = p->startX;
    p->tilt = 6;
    p->timer = 300;
    p->fadeCount = 128;
    p->fadeStart = 128;
    p->fadeProgress = 0;
    p->panelImage = p->readyImage;
}

// ---- Movement and drawing ------------------------------------------------------

void MovPly() {
    DoMvPl(&Pl1Dat);
    DoMvPl(&Pl2Dat);
    // Player 2 is drawn first, so player 1 lies on top where the ships overlap. Each ship's
    // pictures mark the flame with their own key colour.
    PrintPlayer(&Pl2Dat, Ship2Ptr, 0xEFFB);
    PrintPlayer(&Pl1Dat, Ship1Ptr, 0xFFFB);
}

void DoMvPl(PlayerStruct* p) {
    // Counts down before the test for Out, so the timer runs on for a player who is not in play.
    if (p->timer != 0) p->timer -= 1;
    if (p->state == PlayerState_Out) return;
    uint8_t bits = p->input;
    bool entering = false;
    if (p->entryCounter != 0) {
        entering = true;
        p->entryCounter -= 1;
        if (p->entryCounter == 0) {
            // Drops a nova press made during the entry, so it is not carried into the first tick
            // of play.
            p->input &= static_cast<uint8_t>(~PlayerInput_Nova);
            p->state = PlayerState_Play;
            if (p->freeEntry) p->freeEntry = 0;
            else p->lives -= 1;
            bits = PlayerInput_Up;
        } else {
            // The player's own bits are ignored during the entry. With digital movement the ship
            // waits, then rises on 59 ticks here and once more on the tick that starts play: 60
            // steps of 2 take y from 512 to 392.
            bits = p->entryCounter <= kEntryRiseTicks ? PlayerInput_Up : 0;
        }
    }
    if (entering || p->state == PlayerState_Play) {
        if (android_pad_in_use && !GamDem && p->state < PlayerState_Exploding)
            PointerMove(p);
        else
            DigitalMove(p, bits);
    }
    // The world position follows the camera also while the ship does not move.
    p->worldX = XCoord - 256 + p->x;
    p->worldY = p->y;
}

void PrintPlayer(PlayerStruct* p, const uint16_t* image, unsigned short flameKey) {
    if (p->explosion != 0 || p->state == PlayerState_Out || !image) return;
    int variant = 0;
    if (p->timer != 0) {
        // Runs 0 1 2 3 4 3 2 1, two ticks each, so the brightness swells and fades over 16 ticks.
        const int pulse = (Countr >> 1) & 7;
        variant = pulse <= 4 ? pulse : 8 - pulse;
        // In the last 49 ticks the plain picture replaces the pulse for two ticks out of four,
        // which shows that the timer is about to end.
        if (p->timer <= kBlinkTicks && (Countr & 2) != 0) variant = 0;
    }
    const int i = PlayerIndex(p);
    // Variant 2 at level tilt 6 starts at 2 * 6720 + 6 * 480 = 16320; the right half follows 480
    // pixels later.
    uint16_t* left = const_cast<uint16_t*>(image) + kShipVariantPixels * variant + kShipPicturePixels * p->tilt;
    uint16_t* right = left + kShipPicturePixels;
    Sprite1Adr[i] = left;
    Sprite2Adr[i] = right;
    PrintSprite2(left, p->x, p->y, kShipWidth, kShipBodyRows, 1);
    PrintSprite2(right, p->x + kShipWidth, p->y, kShipWidth, kShipBodyRows, 1);

    uint16_t* const* flame = i == 0 ? Booster1Adr : Booster2Adr;
    if (!flame[0] || !flame[1]) return;
    const int q = (Countr >> 2) & 7;
    uint16_t colour = 0;
    AmigaToPcColor2(FlameCol, q <= 4 ? q : 8 - q, &colour);
    const uint16_t* halves[2] = {left, right};
    for (int h = 0; h < 2; ++h) {
        // The three flame rows are copied to the booster buffer with the key pixels recoloured, so
        // the ship picture keeps its key for the next tick.
        const uint16_t* rows = halves[h] + kShipBodyRows * kShipWidth;
        for (int k = 0; k < kFlamePixels; ++k) flame[h][k] = rows[k] == flameKey ? colour : rows[k];
    }
    PrintSprite2(flame[0], p->x, p->y + kShipBodyRows, kShipWidth, kFlameRows, 0);
    PrintSprite2(flame[1], p->x + kShipWidth, p->y + kShipBodyRows, kShipWidth, kFlameRows, 0);
}

// ---- Hit, explosion, respawn and game over ------------------------------------------

void HitPlayer(PlayerStruct* p, bool positioned) {
    p->state = PlayerState_Exploding;
    p->explosion = kExplosionTicks;
    p->y -= kHitLift;
    // Far longer than the 70 explosion ticks, so it cannot run out before the respawn sets a new
    // value.
    p->timer = kExplodingTimer;
    if (Stagen == 0) flagExplosionOccurred = 1;
    if (positioned) PlaySfx(22, p);
    else PlaySfx(22);
}

void PlayerExplosionStep(PlayerStruct* p) {
    if (p->explosion == 0) return;
    p->drawHeight = 60;
    const uint16_t* images = PlayerIndex(p) == 0 ? ShipExpl1Ptr : ShipExpl2Ptr;
    if (images) {
        // Ten frames of 7 ticks: explosion 70 to 64 gives frame 0, 7 to 1 gives frame 9. Each
        // frame is two halves, hence the factor 2.
        const uint16_t* frame = images + (kExplosionTicks - p->explosion) / 7 * 2 * kExplosionHalfPixels;
        PrintSprite2(frame, p->x, p->y, kShipWidth, 60, 1);
        PrintSprite2(frame + kExplosionHalfPixels, p->x + kShipWidth, p->y, kShipWidth, p->drawHeight, 1);
    }
    p->explosion -= 1;
    if (p->explosion != 0) return;
    // SmrCnt is shared by both players, so it is cleared only if this player's nova was running.
    if (p->novaActive != 0) {
        p->novaActive = 0;
        SmrCnt = 0;
    }
    p->drawHeight = 30;
    // The game-over panel is set up first; a player with lives left gets the ready panel instead
    // further down.
    p->fadeCount = p->fadeStart = kOverPanelTicks;
    p->fadeProgress = 0;
    p->panelImage = p->overImage;
    // The life was already taken when this ship entered, so 0 means none is left in reserve.
    if (p->lives == 0) {
        p->x = p->y = kAbsent;
        p->state = PlayerState_GameOver;
        Zephyrant::leaderboard_handler.CheckAndAddNewHiscore();
        p->nameCountdown = 100;
        PlaySfx(20);
        return;
    }
    p->entryCounter = kEntryTicks;
    p->state = PlayerState_Entering;
    p->y = 512;
    p->x = p->startX;
    p->tilt = kTiltLevel;
    p->timer = kEntryShieldTicks;
    p->fadeCount = p->fadeStart = kReadyPanelTicks;
    p->panelImage = p->readyImage;
    p->novas = static_cast<int16_t>(StartNovas());
    // The weapon stays but loses level: from 5 it falls to 2 at difficulty 2 and up, to 4 below
    // that. PutMis has to come after this.
    if (optionDifficulty >= 2) p->level = static_cast<uint16_t>(p->level / 2);
    else if (p->level > 0) p->level -= 1;
    PutMis(WeaponBlock(p->weapon, p->level), p);
}

// ---- Message panels ------------------------------------------------------------------

void Faders() {
    PlayerStruct* const players[2] = {&Pl1Dat, &Pl2Dat};
    for (PlayerStruct* p : players)
        if (p->fadeCount != 0) DoFade(p, PanelBuffer(p));
    // The fades above have already advanced, so panels keep their timing while they are hidden by
    // the demo or the score list.
    if (DemCnt != 0 || (Tables != nullptr && Tables == HiTabl)) return;
    for (PlayerStruct* p : players) {
        if (p->fadeCount == 0) continue;
        // With the polygon renderer the finished picture is shown at once; otherwise the dissolve
        // buffer is.
        const uint16_t* panel = MORVANE::PolygonRenderer::IsUsedNowForReal() ? p->panelImage : PanelBuffer(p);
        if (!panel) continue;
        PrintSprite2(panel, p->panelX + kPanelScreenX, kPanelY, kShipWidth, kPanelRows, -1);
        PrintSprite2(panel + kPanelHalfPixels, p->panelX + kPanelRightX, kPanelY, kShipWidth, kPanelRows, -1);
    }
}

// Call only with a non-zero fadeCount, as Faders does, or the decrement wraps. fadeProgress climbs
// by 8 to 256 for the dissolve in, rests there, and starts again for the dissolve out.
void DoFade(PlayerStruct* p, uint16_t* buffer) {
    const uint16_t c = p->fadeCount;
    if (c < kFadeNoCount) p->fadeCount -= 1;
    // The pixels of one step are the 8 random bytes at fadeProgress; a
    // progress past the table's end (it never gets there) picks none.
    const uint8_t* picks = RanAdr && p->fadeProgress <= kRandomTableBytes - kFadePixelsPerStep
                               ? RanAdr + p->fadeProgress
                               : nullptr;
    if (c < kFadeOutFrom) {
        // At count 32 the progress restarts; picks was taken from the old progress and has to be
        // reset too. Counts 32 to 1 then give 32 steps of 8, the whole 256-byte table.
        if (c == kFadeOutFrom - 1) {
            p->fadeProgress = 0;
            picks = RanAdr;
        }
        if (p->fadeProgress >= kFadeDone) return;
        if (buffer && picks)
            for (int k = 0; k < kFadePixelsPerStep; ++k)
                for (int b = 0; b < kFadeBlocks; ++b) buffer[b * kFadeBlockPixels + picks[k]] = 0;
        p->fadeProgress += kFadePixelsPerStep;
        return;
    }
    if (p->fadeProgress >= kFadeDone) return;
    // Clears the buffer once, at the start of a panel. Counts from 900 do not fall by themselves,
    // so a panel started at 999 would match again every tick; lowering both values to 998 ends
    // that.
    if (p->fadeCount == kContinuePanelTicks || p->fadeCount + 1 == p->fadeStart) {
        p->fadeCount -= 1;
        p->fadeStart -= 1;
        if (buffer) std::memset(buffer, 0, kPanelPixels * sizeof *buffer);
    }
    if (buffer && picks && p->panelImage)
        for (int k = 0; k < kFadePixelsPerStep; ++k)
            for (int b = 0; b < kFadeBlocks; ++b) {
                const int at = b * kFadeBlockPixels + picks[k];
                buffer[at] = p->panelImage[at];
            }
    p->fadeProgress += kFadePixelsPerStep;
}

// ---- Extra lives ---------------------------------------------------------------------

void ExtLiv() { HanExt((Countr & 4) ? &Pl2Dat : &Pl1Dat); }

// Pays on a change between two looks, not on the score itself. While the first two digits are 0,
// the third must go from 0 to 1, 2 to 3 or 5 to 6; after that any change in the first two pays,
// such as 009 to 010.
void HanExt(PlayerStruct* p) {
    const char* d = p->score;
    const char* l = p->lastExtra;
    bool due;
    if (d[0] == '0' && d[1] == '0')
        due = (d[2] == '1' && l[2] == '0') || (d[2] == '3' && l[2] == '2') || (d[2] == '6' && l[2] == '5');
    else
        due = d[0] != l[0] || d[1] != l[1];
    if (due && p->lives < kMaxLivesForExtra) {
        p->lives += 1;
        PlaySfx(25);
    }
    // Stored on every call, so a crossing pays only once, and one made with 4 lives already held
    // is not saved up for later.
    std::memcpy(p->lastExtra, p->score, sizeof p->lastExtra);
}
