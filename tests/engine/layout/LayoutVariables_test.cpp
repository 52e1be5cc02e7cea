/*
 * Applies the operators of the layout's variable texts, compares variables for conditions, and
 * checks the table that holds them. Tests write through Set, whose text may start with an operator
 * working on the old value, and read back through Get as text; the number of decimals in that text
 * is therefore part of what is checked. Looking up an unknown name generally makes it, empty,
 * until the table's 256 slots are full, and several tests count on that. The random generator and
 * the internet status are global and are set by the tests that use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/layout/Layout.h"
#include "engine/online/Leaderboard.h"
#include "engine/online/Sockets.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using layout_test::Get;
using layout_test::H;
using layout_test::Set;

TEST(LayoutOperators, EveryOperatorOnItsOldValue)
{
    // The form of the result depends on the operator: +, -, * and / write six decimals, while :
    // and % work on whole numbers and write them plainly. The limits < and > rewrite the text only
    // when they change the value, so "<5" leaves "3" but "<1" gives "1.000000". Dividing
    // -2147483648 by -1 gives a number one past the 32-bit range.
    struct Case {
        const char* old;
        const char* text;
        const char* expected;
    } cases[] = {
        {"3", "+2", "5.000000"},
        {"5.000000", ":2", "2"},
        {"2", "%2", "0"},
        {"-7", "%3", "-1"},
        {"7", "!0", "1"},
        {"7", "!abc", "1"},
        {"7", "!5", "0"},
        {"3", "*2.5", "7.500000"},
        {"3", "-5", "-2.000000"},
        {"3", "/2", "1.500000"},
        {"-7", ":2", "-3"},
        {"ab", ".cd", "abcd"},
        {"ab", ".5", "ab5"},
        {"3", "<5", "3"},
        {"3", "<1", "1.000000"},
        {"3", ">5", "5.000000"},
        {"3", ">1", "3"},
        {"x", "=-5", "-5"},
        {"x", "=", ""},
        {"x", "~0.25", "0.750000"},
        {"hello", "?l2", "he"},
        {"hello", "?l9", "hello"},
        {"hello", "?l-1", ""},
        {"1.5", "?c", "1.000000"},
        {"-2", "?c", "0.000000"},
        {"0.5", "?c", "0.5"},
        {"3.7", "?i", "3"},
        {"7.5", "?sz", "7.500000"},
        {"-10", "?sx", "0.000000"},
        {"1000", "?sy", "320.000000"},
        {"100", "?sx", "100.000000"},
        {"0", "?_10", "7.000000"},
        {"9", "?a", "0.100000"},
        {"9", "?t", "0.500000"},
        {"9", "?x", "9"},
        {"9", "?yd", "9"},
        {"9", "?q", "9"},
        {"abc", "", ""},
        {"abc", "plain", "plain"},
        // Operands from variables: y holds "4", n holds "y".
        {"3", "+$y", "7.000000"},
        {"3", "=$y", "4"},
        {"3", "$y", "4"},
        {"3", "?=y", "4"},
        {"3", "?=$n", "4"},
        // Zero and overflowing operands are defined (x % 0 is x, x : 0 is 0).
        {"7", "%0", "7"},
        {"7", "%$missing", "7"},
        {"7", ":0", "0"},
        {"7", ":abc", "0"},
        {"-2147483648", ":-1", "2147483648"},
        {"-2147483648", "%-1", "0"},
        {"5", "?r0", "0"},
        {"5", "?r-3", "0"},
        {"5", "?r1", "0"},
        {"5", "?r$missing", "0"},
    };
    QM::Layout layout(nullptr, nullptr, nullptr);
    // These two are what ?a and ?t read back. The ?s cases clamp to the view instead, 1000
    // becoming 320 for y, so the matrices are calculated before the loop.
    layout.step = 0.1f;
    layout.key_factor = 0.5f;
    layout.CalcViewMatrices();
    Set(layout, "y", "4");
    Set(layout, "n", "y");
    for (const Case& c : cases) {
        // The old value is stored directly, since Set would take "-7" as a subtraction from
        // whatever the last case left.
        layout.FindVariable(H("x"))->value = c.old;
        Set(layout, "x", c.text);
        EXPECT_EQ(Get(layout, "x"), c.expected) << c.old << " with " << c.text;
    }
}

// Numbers are read and written by the engine's own quick paths; the texts
// must be those of the C library's atof and "%f".
TEST(LayoutOperators, NumbersReadAndWrittenAsTheCLibraryDoes)
{
    // A fixed seed keeps the generated texts the same on every run, so a failure can be repeated.
    std::mt19937 random(99);
    // Chosen for the edges: 0.0078125 and 0.0234375 lie exactly between two six-decimal texts,
    // 9007199254740993 is 2^53 + 1 and has no double of its own, and others are hex, infinite, not
    // a number, or broken off early.
    std::vector<std::string> texts = {
        "0.0078125", "0.0234375", "-0.0078125", "-0", "-0.0000001", "0.0000005", "999999999999.9999",
        "1e12", "123456789012345678", "0x1A", "inf", "-nan", "  42abc", "+.5", "-.", ".", "", "1e-30",
        "0.00000000000000000000001", "000123.4500", "5e", "9007199254740993", "\t\n7",
    };
    for (int i = 0; i < 20000; ++i) {
        char buffer[64];
        // Drawing the exponent rather than the number gives tiny and huge values the same share,
        // from 1e-9 to 1e13.
        double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-9.0, 13.0)(random));
        double v = (random() & 1 ? -1.0 : 1.0) * magnitude;
        const char* formats[] = {"%.17g", "%.6f", "%.3f", "%.9g", "%.0f"};
        std::snprintf(buffer, sizeof buffer, formats[random() % 5], v);
        texts.push_back(buffer);
    }
    QM::Layout layout(nullptr, nullptr, nullptr);
    for (const std::string& text : texts) {
        double expected = std::strtod(text.c_str(), nullptr);
        double got = QM::ReadLayoutNumber(text.c_str());
        // A NaN has many bit patterns, so only its kind is compared, and the written form is not
        // checked.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << text;
            continue;
        }
        // Comparing bytes catches an error in the last bit and tells -0 from 0, which == would
        // not.
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << text << " " << expected << " " << got;
        char printed[512];
        // The sum mirrors the "+" applied to "0" below. It also turns -0 into 0, so the text "-0"
        // must come back as "0.000000".
        std::snprintf(printed, sizeof printed, "%f", 0.0 + expected);
        layout.FindVariable(H("x"))->value = "0";
        Set(layout, "x", ("+" + text).c_str());
        ASSERT_EQ(Get(layout, "x"), printed) << text;
    }
}

TEST(LayoutOperators, SelfReferenceAndChains)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    Set(layout, "x", "ab");
    // The operand is the target itself, so its text has to be read before the result replaces it.
    Set(layout, "x", ".$x");
    EXPECT_EQ(Get(layout, "x"), "abab");

    Set(layout, "x", "3");
    // Each step reads the text the last one wrote: "5.000000" must divide as the whole number 5,
    // giving 2.
    for (const char* step : {"+2", ":2", "%2"})
        Set(layout, "x", step);
    EXPECT_EQ(Get(layout, "x"), "0");

    // The operand's variable is made while the target is looked up; both end
    // up where they belong.
    for (int i = 0; i < 40; ++i)
        Set(layout, ("t" + std::to_string(i)).c_str(), ("=$s" + std::to_string(i)).c_str());
    Set(layout, "s7", "seven");
    Set(layout, "t7", "$s7");
    EXPECT_EQ(Get(layout, "t7"), "seven");
    // One for x, 40 targets and 40 operands that were made just by being read.
    EXPECT_EQ(layout.variable_count, 81u);
}

TEST(LayoutOperators, RandomStaysInRange)
{
    QM::BuiltInRandomGenerator.Seed(1234);
    QM::Layout layout(nullptr, nullptr, nullptr);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 600; ++i) {
        Set(layout, "r", "?r6");
        int v = std::stoi(Get(layout, "r"));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
    }
    // An even spread gives about 100 of each number in 600 draws; 50 is a loose bound that still
    // shows a number that hardly comes up.
    for (int count : seen)
        EXPECT_GT(count, 50);
}

TEST(LayoutOperators, TouchOperatorsReadTheEventItem)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout_test::AddItem(layout, "button");
    QM::Layout_AnimationItem* item = layout.AddAnimation("main")->AddAnimationItem("button");
    // From these, ?xl is the touch less the item's position, 30 - 20 = 10, and ?xr the touch plus
    // the grab offset, 30 - 5 = 25. The y forms do the same with 40, 10 and -6.
    item->last_touch = {30.0f, 40.0f};
    item->grab_offset = {-5.0f, -6.0f};
    item->drag_step = {1.5f, -2.5f};
    item->current_values.final_position = {20.0f, 10.0f, 0.0f};
    // The touch operators read this item; where none is set, as in the operator table above, they
    // leave the old value alone.
    layout.event_item = item;
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"?x", "30.000000"}, {"?xl", "10.000000"}, {"?xr", "25.000000"}, {"?xd", "1.500000"},
        {"?y", "40.000000"}, {"?yl", "30.000000"}, {"?yr", "34.000000"}, {"?yd", "-2.500000"},
    };
    for (const Case& c : cases) {
        Set(layout, "v", c.text);
        EXPECT_EQ(Get(layout, "v"), c.expected) << c.text;
    }
}

TEST(LayoutOperators, MakeDefaultKeepsTheResult)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    Set(layout, "lives", "3", true);
    // The default becomes the computed 4.000000, not the text "+1". The next Set does not pass the
    // flag, so its 0 lasts only until the reset.
    Set(layout, "lives", "+1", true);
    Set(layout, "lives", "=0");
    layout.ResetVariables();
    EXPECT_EQ(Get(layout, "lives"), "4.000000");

    layout.MakeCurrentVarValueDefault(nullptr);
    layout.ResetVariables();
    EXPECT_EQ(Get(layout, "lives"), "4.000000");
    Set(layout, "lives", "=9");
    // Naming the variable makes its present 9 the default, so the 1 set afterwards is undone by
    // the reset.
    layout.MakeCurrentVarValueDefault("lives");
    Set(layout, "lives", "=1");
    layout.ResetVariables();
    EXPECT_EQ(Get(layout, "lives"), "9");
}

TEST(LayoutConditions, CompareCodes)
{
    // A layout counts as logged in for codes 7 and 8 only if its Leaderboards has a mail. Without
    // one, or with no Leaderboards at all, 7 is false and 8 true.
    QM::Leaderboards connected(nullptr);
    connected.mail = "player@example.org";
    QM::Leaderboards offline(nullptr);
    QM::Layout plain(nullptr, nullptr, nullptr);
    QM::Layout online(nullptr, nullptr, &connected);
    QM::Layout logged_out(nullptr, nullptr, &offline);
    // Codes 0 and 1 compare whole texts, so a common beginning is not enough. Codes 2 and 3
    // compare numbers: 2 is below 10, though "2" sorts after "10" as text. The unknown code 9 is
    // false.
    struct Case {
        QM::Layout* layout;
        const char* value;
        const char* text;
        unsigned int code;
        bool expected;
    } cases[] = {
        {&plain, "abc", "abc", 0, true},   {&plain, "abc", "ab", 0, false},  {&plain, "ab", "abc", 0, false},
        {&plain, "abc", "ab", 1, true},    {&plain, "abc", "abc", 1, false}, {&plain, "2", "10", 2, true},
        {&plain, "10", "2", 2, false},     {&plain, "2", "2", 2, false},     {&plain, "10", "2", 3, true},
        {&plain, "2", "10", 3, false},     {&plain, "a", "a", 4, false},     {&plain, "", "", 5, false},
        {&plain, "", "", 6, true},         {&plain, "", "", 7, false},       {&plain, "", "", 8, true},
        {&online, "", "", 7, true},        {&online, "", "", 8, false},      {&logged_out, "", "", 7, false},
        {&logged_out, "", "", 8, true},    {&plain, "a", "a", 9, false},
    };
    // This status is global, so it is fixed for the table, raised to 1 for the check that needs a
    // connection, and left at -1.
    QM::internet_status = 0;
    for (const Case& c : cases) {
        Set(*c.layout, "v", c.value);
        EXPECT_EQ(c.layout->CompareVariable(H("v"), QM::TString(c.text), QM::LayoutIfComparism(c.code)), c.expected)
            << c.value << " " << c.code << " " << c.text;
    }
    QM::internet_status = 1;
    EXPECT_TRUE(plain.CompareVariable(0xFFFFFFFFu, QM::TString(), QM::LayoutIfComparism_IfInternet));
    QM::internet_status = -1;

    // A variable compared before it exists is made, empty.
    EXPECT_FALSE(plain.ExistsVariable("fresh"));
    EXPECT_TRUE(plain.CompareVariable(H("fresh"), QM::TString(""), QM::LayoutIfComparism_If));
    EXPECT_TRUE(plain.ExistsVariable("fresh"));
}

TEST(LayoutVariableTable, StaysSortedAndLooksUpWithoutMaking)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("var" + std::to_string(i));
    // Made in descending hash order, the worst case for insertion.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Each new name then belongs in front of all the others, so every insertion has to move
        // the whole table.
        return H(a.c_str()) > H(b.c_str());
    });
    for (const std::string& name : names)
        Set(layout, name.c_str(), name.c_str());
    ASSERT_EQ(layout.variable_count, 100u);
    // Strictly rising hashes also rule out a name that holds two slots.
    for (unsigned int i = 1; i < layout.variable_count; ++i)
        EXPECT_LT(layout.variables[i - 1].name_hash, layout.variables[i].name_hash);
    // Each value is its own name, so an entry whose text did not move along with its hash would
    // show here.
    for (const std::string& name : names)
        EXPECT_EQ(Get(layout, name.c_str()), name);

    // Unlike Get, this question must not make the variable, or asking would use up a slot.
    EXPECT_FALSE(layout.ExistsVariable("never_looked_up"));
    EXPECT_EQ(layout.variable_count, 100u);
    EXPECT_TRUE(layout.ExistsVariable("var42"));

    layout.ClearVariables();
    EXPECT_EQ(layout.variable_count, 0u);
    EXPECT_FALSE(layout.ExistsVariable("var42"));
}

TEST(LayoutVariableTable, The257thNameIsRefused)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    // Fills the last slot, so from here on a new name has nowhere to go.
    for (unsigned int i = 0; i < QM::layout_variable_slots; ++i)
        Set(layout, ("v" + std::to_string(i)).c_str(), "1");
    ASSERT_EQ(layout.variable_count, 256u);

    Set(layout, "one_too_many", "=5");
    EXPECT_EQ(layout.variable_count, 256u);
    EXPECT_FALSE(layout.ExistsVariable("one_too_many"));
    EXPECT_EQ(Get(layout, "one_too_many"), "");
    // Operands and bindings of refused names read as empty; the others work on.
    Set(layout, "v3", "+$also_refused");
    // The refused operand counts as 0, and the six decimals show that the addition still ran on
    // the old "1".
    EXPECT_EQ(Get(layout, "v3"), "1.000000");
    Set(layout, "v4", "=$v3");
    EXPECT_EQ(Get(layout, "v4"), "1.000000");
    QM::Layout_Value bound;
    bound.binding = H("refused_binding");
    bound.value = 9.0f;
    // The binding's name is refused as well, so the value falls to 0 and does not keep its 9.
    bound.UpdateVariableValue(&layout);
    EXPECT_EQ(bound.value, 0.0f);
    for (unsigned int i = 1; i < layout.variable_count; ++i)
        ASSERT_LT(layout.variables[i - 1].name_hash, layout.variables[i].name_hash);
}

TEST(LayoutVariableTable, TextsOrVariables)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    Set(layout, "name", "Zed");
    EXPECT_STREQ(layout.ReturnStringOrVarContent("$name"), "Zed");
    EXPECT_STREQ(layout.ReturnStringOrVarContent("name"), "name");
    QM::TString text("$name");
    // The call returns the variable's own text, so writing to it changes the variable; text
    // without "$" comes back as the very object passed in.
    layout.ReturnStringToModify(text).Set("Ann");
    EXPECT_EQ(Get(layout, "name"), "Ann");
    QM::TString literal("plain");
    EXPECT_EQ(&layout.ReturnStringToModify(literal), &literal);

    QM::Layout copy(nullptr, nullptr, nullptr);
    layout.clock = 2.5f;
    // The clock is copied along with the variables, and a null source changes nothing.
    copy.CopyVariablesFrom(&layout);
    EXPECT_EQ(Get(copy, "name"), "Ann");
    EXPECT_EQ(copy.clock, 2.5f);
    copy.CopyVariablesFrom(nullptr);
    EXPECT_EQ(Get(copy, "name"), "Ann");
}

// The states' two operations: a number as its decimal text, no operator
// read and the default kept; a name never set reads empty and then exists.
TEST(LayoutVariables, StatesSetNumbersAndReadTexts)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    Set(layout, "lives", "3", true);
    // Read as an operator, "-5" would have given 3 - 5 = -2.000000.
    layout.SetVariable("lives", -5);
    EXPECT_EQ(Get(layout, "lives"), "-5");
    layout.ResetVariables();
    EXPECT_EQ(Get(layout, "lives"), "3") << "the default stays";
    EXPECT_FALSE(layout.ExistsVariable("never"));
    EXPECT_STREQ(layout.GetVariable("never").c_str(), "");
    EXPECT_TRUE(layout.ExistsVariable("never"));
    // The returned text is the variable itself, and writing to it goes past the operators: "+2" is
    // stored as it stands.
    layout.GetVariable("never").Set("+2");
    EXPECT_EQ(Get(layout, "never"), "+2");
}

}  // namespace
