/*
 * Writes the game's records to a line of text with PilotRecordsText, spoils the globals, and reads
 * the line back with ReadPilotRecordsText, which restores the globals and fills a PilotView.
 * Damaged lines must then be refused before a single record changes. The test works on the real
 * globals, so it saves what it touches first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Bullets.h"
#include "game/core/Enemies.h"
#include "game/core/Flow.h"
#include "game/core/Grounds.h"
#include "game/core/PilotView.h"
#include "game/core/Players.h"

namespace {

// The records go over as they stand and come back the same; a line of
// another build or a broken one writes nothing.
TEST(PilotView, TheRecordsComeBackAsTheyWereAndABrokenLineWritesNothing)
{
    const PlayerStruct saved1 = Pl1Dat;
    const EnemyStruct saved_enemy = EneDat[7];
    const int32_t saved_x = XCoord, saved_stage = Stagen;
    Pl1Dat.worldX = 333;
    Pl1Dat.lives = 3;
    Pl1Dat.state = PlayerState_Entering;
    EneDat[7].boxLeft = -12;
    XCoord = 260;
    Stagen = 2;
    const std::string text = PilotRecordsText();

    // Zeroed so that the values checked below can only come from the text.
    Pl1Dat.worldX = 0;
    EneDat[7].boxLeft = 0;
    XCoord = 0;
    PilotView view;
    ASSERT_TRUE(ReadPilotRecordsText(text, view));
    EXPECT_EQ(Pl1Dat.worldX, 333);
    EXPECT_EQ(EneDat[7].boxLeft, -12);
    EXPECT_EQ(XCoord, 260);
    EXPECT_EQ(view.stage, 2);
    EXPECT_EQ(view.lives[0], 3);
    EXPECT_EQ(view.states[0], PlayerState_Entering);

    // A marker that differs from the 333 in the text, so even a partial write would show.
    Pl1Dat.worldX = 1;
    std::string bad_hex = text;
    bad_hex[bad_hex.size() - 3] = 'g';
    // Another build's records: one byte more, told and sent.
    std::string other_size = text;
    const size_t last_blank = other_size.rfind(' ');
    // The line ends in a byte count, a blank and the hex digits; this finds where the count
    // starts.
    const size_t size_at = other_size.rfind(' ', last_blank - 1) + 1;
    other_size.replace(size_at, last_blank - size_at,
                       std::to_string(std::stoul(other_size.substr(size_at, last_blank - size_at)) + 1));
    other_size += "00";
    for (const std::string& line : {text.substr(0, text.size() - 2), bad_hex, other_size, std::string("state"),
                                    std::string()}) {
        PilotView untouched;
        untouched.stage = -1;
        EXPECT_FALSE(ReadPilotRecordsText(line, untouched)) << line.substr(0, 40);
        EXPECT_EQ(untouched.stage, -1);
        EXPECT_EQ(Pl1Dat.worldX, 1) << "nothing written";
    }

    Pl1Dat = saved1;
    EneDat[7] = saved_enemy;
    XCoord = saved_x;
    Stagen = saved_stage;
}

}  // namespace
