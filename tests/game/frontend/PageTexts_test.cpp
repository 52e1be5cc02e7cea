// Every page of the game drawn in each of its languages (zephyrant-mos has
// two) in a 16:9 and a 5:4 window: no text runs out of its button, into
// another button or another text, or off the page (or off the side panel it
// stands on), and none is cut by a frame: a text lies wholly inside a frame
// or keeps clear of it, the focus frame of every button included. Pages
// shown over a game keep clear of its score panel. The pages the game fills
// (achievements, score tables, keys) are checked with the texts it writes.
// The pictures are left in the build tree's test output
// ("page_16x9_de_layout_menu_main.png" ...) for a look by eye.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/core/Locale.h"
#include "engine/core/Preprocessor.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutAnimation.h"
#include "engine/layout/LayoutItem.h"
#include "engine/media/Font.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/GameStateID.h"
#include "game/frontend/InGame.h"
#include "tests/game/frontend/FrontEndRun.h"

namespace {

constexpr float kPageWidth = 1280.0f;
// The game picture's columns on pages with side panels.
constexpr float kPanelLeft = 244.0f, kPanelRight = 1036.0f;
// Room a label keeps to its button's edges.
constexpr float kMargin = 8.0f;
// A text's box is its font's size high; two texts may overlap by this much
// at the top and the bottom (their letters do not reach the box's edges).
constexpr float kLineSlack = 8.0f;
// Room a text keeps to a frame it is not inside: its letters reach the box.
constexpr float kClearance = 4.0f;
// The game's score panel, the top 22 of the picture's 256 lines, in the
// units of a page drawn over a game (moved up by InGame::page_shift).
constexpr float kScorePanelBottom = 22.0f * 720.0f / 256.0f + Zephyrant::InGame::page_shift;

// The pages a game shows over its picture.
const char* const kInGamePages[] = {
    "layout_menu_options_ingame.xml", "layout_menu_graphics.xml",    "layout_menu_audio_ingame.xml",
    "layout_menu_controls.xml",       "layout_menu_controls_p1.xml", "layout_menu_controls_p2.xml",
    "layout_enter_name.xml",          "layout_sublevel.xml",
};

// Shows one page as its main layout.
class PageState : public QM::GameState {
public:
    PageState() : QM::GameState(1) {}
};

struct Box {
    float left, top, right, bottom;
    bool Meets(const Box& o) const
    {
        return left < o.right && o.left < right && top + kLineSlack < o.bottom && o.top + kLineSlack < bottom;
    }
    // Over the other box or nearer to it than the distance.
    bool Near(const Box& o, float distance) const
    {
        return left < o.right + distance && o.left < right + distance && top < o.bottom + distance &&
               o.top < bottom + distance;
    }
    bool Holds(const Box& o, float margin) const
    {
        return o.left >= left + margin && o.right <= right - margin && o.top >= top && o.bottom <= bottom;
    }
};

std::string Describe(const std::string& name, const Box& b)
{
    char text[200];
    std::snprintf(text, sizeof text, "%s [%.0f,%.0f - %.0f,%.0f]", name.c_str(), double(b.left), double(b.top),
                  double(b.right), double(b.bottom));
    return text;
}

struct Drawn {
    std::string name;
    std::string text;
    Box box;
};

// What a page drew in its last frame: its texts, its pictures that carry a
// label ("<id>_label"), and its frames: its other pictures (not backdrops
// and side panels) and the focus frame of every item that takes the focus,
// where it stands when that item has it.
struct PageDrawing {
    std::vector<Drawn> texts, buttons, frames;
    const Drawn* Text(const std::string& name) const
    {
        for (const Drawn& t : texts)
            if (t.name == name)
                return &t;
        return nullptr;
    }
};

// The item names of a page file, by their hash, as the preprocessor leaves them.
std::map<uint32_t, std::string> ItemNames(const char* page)
{
    const std::string source = std::string(ZEPH_FIXTURES) + "/../../res/" + page;
    QM::TString text(zeph_test::ReadFile(source).c_str());
    QM::PreprocessString(text);
    std::map<uint32_t, std::string> names;
    const std::string expanded = text.c_str();
    const std::regex item("<item id=\"([^\"]+)\"");
    for (auto m = std::sregex_iterator(expanded.begin(), expanded.end(), item); m != std::sregex_iterator(); ++m)
        names[QM::GenerateHashFromString((*m)[1].str().c_str())] = (*m)[1].str();
    return names;
}

void Collect(QM::Layout& layout, const std::map<uint32_t, std::string>& names, PageDrawing& drawing)
{
    QM::Layout_Animation* animation = layout.current_animation;
    ASSERT_NE(animation, nullptr);
    auto name_of = [&](uint32_t hash) {
        const auto named = names.find(hash);
        return named != names.end() ? named->second : std::string("?");
    };
    for (unsigned int i = 0; i < animation->ItemCount(); ++i) {
        QM::Layout_AnimationItem* a = animation->Item(i);
        QM::Layout_Item* item = a->layout_item;
        // A focus frame is drawn only where the focus is (below).
        if (item == nullptr || !(a->current_values.alpha.value > 0.01f) || a->focus_item == a->name_hash)
            continue;
        const QM::Layout_Values& v = a->current_values;
        const float x = v.final_position.x - v.anchor.x.value, y = v.final_position.y - v.anchor.y.value;
        const std::string name = name_of(item->name_hash);
        if (item->font != nullptr && item->text_size[0] > 0.0f) {
            const float w = item->text_size[0], h = item->text_size[1];
            float left = x, top = y;
            if (item->halign == QM::GenerateHashFromString("center"))
                left -= w / 2.0f;
            else if (item->halign == QM::GenerateHashFromString("right"))
                left -= w;
            if (item->valign == QM::GenerateHashFromString("center"))
                top -= h / 2.0f;
            else if (item->valign == QM::GenerateHashFromString("bottom"))
                top -= h;
            drawing.texts.push_back(
                {name, layout.ReturnStringOrVarContent(item->text.c_str()), {left, top, left + w, top + h}});
        } else if (item->texture != nullptr) {
            const Box box = {x, y, x + v.size.x.value, y + v.size.y.value};
            if (layout.GetItemByName((name + "_label").c_str()) != nullptr)
                drawing.buttons.push_back({name, "", box});
            else if (v.size.x.value < kPageWidth && name.compare(0, 5, "side_") != 0)
                drawing.frames.push_back({name, "", box});
        }
        if (a->can_focus && a->focus_item != 0 && a->IsClickable()) {
            const QM::Layout_AnimationItem* frame = animation->GetAnimationItemByNameHash(a->focus_item);
            if (frame != nullptr && frame->layout_item != nullptr) {
                const QM::Layout_Values& f = frame->current_values;
                const float fx = v.final_position.x - f.anchor.x.value, fy = v.final_position.y - f.anchor.y.value;
                drawing.frames.push_back(
                    {"the focus frame of " + name, "", {fx, fy, fx + f.size.x.value, fy + f.size.y.value}});
            }
        }
    }
}

// in_game: the page is also shown over a game.
void CheckDrawing(const std::string& where, const PageDrawing& d, bool side_panels, bool in_game)
{
    for (const Drawn& t : d.texts) {
        SCOPED_TRACE(where + ": " + Describe(t.name, t.box) + " \"" + t.text + "\"");
        EXPECT_GE(t.box.left, 0.0f);
        EXPECT_LE(t.box.right, kPageWidth);
        if (side_panels && t.box.right <= (kPanelLeft + kPanelRight) / 2.0f && t.box.left < kPanelLeft) {
            EXPECT_LE(t.box.right, kPanelLeft) << "runs off the left panel";
        } else if (side_panels && t.box.right > kPanelRight) {
            EXPECT_GE(t.box.left, kPanelRight) << "runs off the right panel";
        }
        if (in_game) {
            EXPECT_GE(t.box.top, kScorePanelBottom) << "lies on the game's score panel";
        }
        for (const Drawn& b : d.buttons) {
            if (t.name == b.name + "_label") {
                EXPECT_TRUE(b.box.Holds(t.box, kMargin)) << "wider than its button " << Describe(b.name, b.box);
            } else {
                EXPECT_FALSE(b.box.Near(t.box, kClearance)) << "runs into " << Describe(b.name, b.box);
            }
        }
        for (const Drawn& f : d.frames) {
            if (!f.box.Holds(t.box, 0.0f)) {
                EXPECT_FALSE(f.box.Near(t.box, kClearance)) << "is cut by " << Describe(f.name, f.box);
            }
        }
        for (const Drawn& o : d.texts) {
            if (&o != &t && o.name < t.name) {
                EXPECT_FALSE(o.box.Meets(t.box)) << "runs into " << Describe(o.name, o.box);
            }
        }
    }
    if (in_game) {
        for (const std::vector<Drawn>* pictures : {&d.buttons, &d.frames})
            for (const Drawn& p : *pictures)
                EXPECT_GE(p.box.top, kScorePanelBottom)
                    << where << ": " << Describe(p.name, p.box) << " lies on the game's score panel";
    }
}

bool ShownInGame(const std::string& page)
{
    for (const char* p : kInGamePages)
        if (page == p)
            return true;
    return false;
}

PageDrawing CheckPage(const std::string& where, const char* page, QM::Layout& layout)
{
    PageDrawing drawing;
    Collect(layout, ItemNames(page), drawing);
    CheckDrawing(where, drawing, layout.GetItemByName("side_left") != nullptr, ShownInGame(page));
    return drawing;
}

// The program's languages: zephyrant-os4 shows English only.
std::vector<std::string> Languages()
{
#if QM_TARGET_MOS
    return {"en", "de"};
#else
    return {"en"};
#endif
}

void UseLanguage(const std::string& language)
{
#if QM_TARGET_MOS
    QM::Settings::Access().Set("language", language.c_str());
#else
    (void)language;
#endif
}

struct Window {
    int width, height;
    const char* name;
};

void PrintTo(const Window& window, std::ostream* out)
{
    *out << window.name;
}

// The engine with one state that shows the page the test loads.
class PageRun : public frontend_test::FrontEndRun {
protected:
    void StartPages(int width, int height)
    {
        host = std::make_unique<zeph_test::EngineHost>(width, height, [&](QM::GameManager& manager) {
            Zephyrant::ApplyDataKey();
            state = new PageState();
            manager.RegisterState(state);
        });
        driver = std::make_unique<osl::FrameDriver>(*host, 1.0 / 20.0);
        driver->Run(2);
        ASSERT_NE(state, nullptr);
        // As the game's own states have it: a frame may step a whole second.
        Manager().max_frame_step = 1.0f;
    }
    QM::Layout* Show(const char* page)
    {
        QM::Layout* layout = state->LoadLayout(QM::GameStateLayoutID_Main, page);
        if (layout != nullptr)
            state->ActivateLayout(QM::GameStateLayoutID_Main);
        return layout;
    }

    PageState* state = nullptr;
};

class PageTexts : public PageRun, public testing::WithParamInterface<Window> {
protected:
    void StartPages() { PageRun::StartPages(GetParam().width, GetParam().height); }
    // The game itself, on its main menu page.
    void StartGame()
    {
        host = std::make_unique<zeph_test::EngineHost>(GetParam().width, GetParam().height, RegisterStates);
        driver = std::make_unique<osl::FrameDriver>(*host, 1.0 / 20.0);
        driver->Step();
        driver->Command(QM::SpecialCommand_Confirm);
        driver->Run(40);
        ASSERT_EQ(PageID(), Zephyrant::GameStateID_Menu_Main);
    }
    // The game on its main menu page, a score of 5000000 by the given name
    // first in its first table.
    void StartWithTopScore(const char* name)
    {
        StartGame();
        QM::Leaderboard_Table* table = Manager().leaderboards.GetTableByID(0);
        ASSERT_NE(table, nullptr);
        QM::Leaderboard_Score score = {5000000u, QM::Leaderboard_Score::date_game};
        ASSERT_EQ(table->InsertScore(score, name), 1u);
    }
    // A menu page's button pressed ("pushed" code), its page come in and
    // measured afresh.
    void Push(int code, int page)
    {
        SetVar(PageLayout(), "pushed", std::to_string(code).c_str());
        driver->Run(30);
        ASSERT_EQ(PageID(), page) << "code " << code;
        Remeasure(*PageLayout());
    }
    void Remeasure(QM::Layout& layout)
    {
        for (unsigned int i = 0; i < layout.items.Count(); ++i)
            layout.Item(i)->text_size[0] = layout.Item(i)->text_size[1] = 0.0f;
        driver->Run(1);
    }
    void Save(const std::string& name) const
    {
        zeph_test::Picture picture;
        picture.width = GetParam().width;
        picture.height = GetParam().height;
        picture.pixels = driver->Picture();
        zeph_test::SaveTestOutput(picture, std::string("page_") + GetParam().name + "_" + name);
    }
};

TEST_P(PageTexts, EveryPageFitsItsTextsInEveryLanguage)
{
    StartPages();
    const char* const pages[] = {
        "layout_achievements.xml",  "layout_demo.xml",           "layout_enter_name.xml",
        "layout_howto.xml",         "layout_howto_page0.xml",    "layout_howto_page1.xml",
        "layout_howto_page2.xml",   "layout_ingame_1p.xml",      "layout_intro.xml",
        "layout_leaderboard.xml",   "layout_login.xml",          "layout_menu.xml",
        "layout_menu_audio.xml",    "layout_menu_audio_ingame.xml", "layout_menu_buttonconfig.xml",
        "layout_menu_buttonconfig2.xml", "layout_menu_controls.xml", "layout_menu_controls_p1.xml",
        "layout_menu_controls_p2.xml", "layout_menu_gameplay.xml", "layout_menu_graphics.xml",
        "layout_menu_main.xml",     "layout_menu_options.xml",   "layout_menu_options_ingame.xml",
        "layout_menu_scores.xml",   "layout_movie_1p.xml",       "layout_movie_2p.xml",
        "layout_story.xml",         "layout_sublevel.xml",
    };
    for (const std::string& language : Languages()) {
        UseLanguage(language);
        driver->Run(1);  // the layouts are read again
        ASSERT_STREQ(QM::LocaleManager::Access().GetByName(QM::TString("%back")).c_str(),
                     language == "de" ? "Zur\u00fcck" : "Back");
        for (const char* page : pages) {
            const std::string where = std::string(GetParam().name) + " " + language + " " + page;
            QM::Layout* layout = Show(page);
            ASSERT_NE(layout, nullptr) << where;
            // The settings rows show a label of each kind, as the page's glue
            // would set it; the language row shows in zephyrant-mos.
            for (const char* key : {"mode", "difficulty", "auto1", "auto2", "sticky1", "sticky2", "highquality",
                                    "gfxfilter", "zoom1", "zoom2", "shadows", "scanline", "vsync", "hertz",
                                    "showfps", "tune", "fullscreen"}) {
                const std::string label =
                    std::string("cb_t_") + key + "_" + (std::string(key) == "difficulty" ? "2" : "0");
                if (layout->ExistsVariable(label.c_str()))
                    SetVar(layout, (std::string("cb_text_") + key).c_str(), Var(layout, label.c_str()).c_str());
            }
#if QM_TARGET_MOS
            if (layout->ExistsVariable("language")) {
                SetVar(layout, "language", language.c_str());
                SetVar(layout, "cb_text_language", Var(layout, ("cb_t_language_" + language).c_str()).c_str());
            }
#endif
            // Past every rise and fade-in (the title page's prompt shows after 2 s);
            // then one frame measured afresh.
            driver->Run(42);
            Remeasure(*layout);
            Save(language + "_" + std::string(page).substr(0, std::string(page).size() - 4));
            CheckPage(where, page, *layout);
        }
    }
    UseLanguage("en");
}

// The pages whose texts the game writes, with the texts it writes: all the
// achievements, a score table with the widest names, the keys of both pilots.
TEST_P(PageTexts, PagesTheGameFillsKeepTheirTextsApart)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTopScore("WWWWWWWWWWWWW"));
    for (const std::string& language : Languages()) {
        UseLanguage(language);
        driver->Run(2);
        const std::string where = std::string(GetParam().name) + " " + language + " ";
        const struct {
            int code, page;
            const char* file;  // checked when given
        } steps[] = {
            {7, Zephyrant::GameStateID_Menu_Scores, nullptr},
            {1008, Zephyrant::GameStateID_Menu_Achievements, "layout_achievements.xml"},
            {7, Zephyrant::GameStateID_Menu_Scores, nullptr},
            {1000, Zephyrant::GameStateID_Menu_Leaderboard, "layout_leaderboard.xml"},
            {7, Zephyrant::GameStateID_Menu_Scores, nullptr},
            {53, Zephyrant::GameStateID_Menu_Main, nullptr},
            {5, Zephyrant::GameStateID_Menu_Options, nullptr},
            {52, Zephyrant::GameStateID_Menu_Controls, nullptr},
            {520, Zephyrant::GameStateID_Menu_Controls_P1, "layout_menu_controls_p1.xml"},
            {5201, Zephyrant::GameStateID_Menu_Controls, nullptr},
            {521, Zephyrant::GameStateID_Menu_Controls_P2, "layout_menu_controls_p2.xml"},
            {5201, Zephyrant::GameStateID_Menu_Controls, nullptr},
            {505, Zephyrant::GameStateID_Menu_Options, nullptr},
            {53, Zephyrant::GameStateID_Menu_Main, nullptr},
        };
        for (const auto& step : steps) {
            Push(step.code, step.page);
            if (step.file == nullptr)
                continue;
            Save(language + "_filled_" + std::string(step.file).substr(0, std::string(step.file).size() - 4));
            const PageDrawing drawing = CheckPage(where + step.file, step.file, *PageLayout());
            if (step.page == Zephyrant::GameStateID_Menu_Achievements) {
                EXPECT_NE(drawing.Text("a35"), nullptr) << "every achievement is shown";
            } else if (step.page == Zephyrant::GameStateID_Menu_Controls_P1) {
                ASSERT_NE(drawing.Text("kUp_label"), nullptr);
                EXPECT_EQ(drawing.Text("kUp_label")->text, "Cursor Up");
            }
        }
    }
    UseLanguage("en");
}

// A score table's rows stand in columns: every name starts where the others
// do, every rank and score ends where the others do, whatever the letters.
TEST_P(PageTexts, ScoreTableRowsStandInColumns)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTopScore("WWWWWWWWWWW"));
    Push(7, Zephyrant::GameStateID_Menu_Scores);
    Push(1000, Zephyrant::GameStateID_Menu_Leaderboard);
    PageDrawing drawing;
    Collect(*PageLayout(), ItemNames("layout_leaderboard.xml"), drawing);
    const Drawn* first[3] = {drawing.Text("rank1"), drawing.Text("name1"), drawing.Text("score1")};
    for (const Drawn* column : first)
        ASSERT_NE(column, nullptr) << "the first row's rank, name and score";
    EXPECT_EQ(first[1]->text, "WWWWWWWWWWW");
    EXPECT_EQ(first[2]->text, "05000000");
    for (int rank = 2; rank <= 12; ++rank) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        const Drawn* row[3] = {drawing.Text("rank" + std::to_string(rank)), drawing.Text("name" + std::to_string(rank)),
                               drawing.Text("score" + std::to_string(rank))};
        for (const Drawn* column : row)
            ASSERT_NE(column, nullptr);
        EXPECT_NEAR(row[0]->box.right, first[0]->box.right, 0.5f);
        EXPECT_NEAR(row[1]->box.left, first[1]->box.left, 0.5f);
        EXPECT_NEAR(row[2]->box.right, first[2]->box.right, 0.5f);
        EXPECT_LT(row[1]->box.right, row[2]->box.left) << "the name keeps to its column";
        EXPECT_GT(row[0]->box.top, drawing.Text("rank" + std::to_string(rank - 1))->box.top);
    }
}

// Names are cut at whole characters: a stored name of "ä" letters cut
// inside its last letter shows its whole letters, and the row keeps its
// blank before the score and its width in characters.
TEST_P(PageTexts, ScoreRowsCutNamesAtWholeCharacters)
{
    // Eight two-byte letters: the table keeps 11 bytes of them.
    ASSERT_NO_FATAL_FAILURE(StartWithTopScore("\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"));
    Push(7, Zephyrant::GameStateID_Menu_Scores);
    Push(1000, Zephyrant::GameStateID_Menu_Leaderboard);
    QM::Layout* page = PageLayout();
    EXPECT_EQ(Var(page, "name1"), "\u00e4\u00e4\u00e4\u00e4\u00e4");
    EXPECT_EQ(Var(page, "desc1"), "  1. \u00e4\u00e4\u00e4\u00e4\u00e4       05000000");
    EXPECT_EQ(Var(page, "desc2"), "  2. ACE         01000000");
}

INSTANTIATE_TEST_SUITE_P(Windows, PageTexts,
                         testing::Values(Window{1280, 720, "16x9"}, Window{1280, 1024, "5x4"}),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

#if QM_TARGET_MOS
class PageLabels : public PageRun {};

// A settings label holds a reference; the label drawn is the text of the
// language shown, and follows a change of language without the page being
// entered again.
TEST_F(PageLabels, SettingsLabelsAreLookedUpAsTheyAreDrawn)
{
    StartPages(frontend_test::kWidth, frontend_test::kHeight);
    ASSERT_NE(Show("layout_menu_gameplay.xml"), nullptr);
    QM::Layout* layout = state->layouts[QM::GameStateLayoutID_Main];
    SetVar(layout, "cb_text_sticky1", Var(layout, "cb_t_sticky1_1").c_str());
    ASSERT_EQ(Var(layout, "cb_text_sticky1"), "%value_on");
    auto drawn_width = [&] {
        driver->Run(30);
        QM::Layout* page = state->layouts[QM::GameStateLayoutID_Main];
        QM::Layout_Item* label = page->GetItemByName("sticky1_label");
        label->text_size[0] = 0.0f;
        driver->Run(1);
        return label->text_size[0];
    };
    auto measured = [&](const char* text) {
        QM::Layout_Item* label = state->layouts[QM::GameStateLayoutID_Main]->GetItemByName("sticky1_label");
        float width = 0.0f;
        label->font->scale = 1.0f;
        label->font->Text(text, -1.0f, true, &width, -1.0f);
        return width;
    };
    const float on = drawn_width();
    EXPECT_NEAR(on, measured("On"), 0.01f);
    EXPECT_NE(on, measured("%value_on"));

    QM::Settings::Access().Set("language", "de");
    const float an = drawn_width();
    EXPECT_EQ(Var(state->layouts[QM::GameStateLayoutID_Main], "cb_text_sticky1"), "%value_on") << "carried over";
    EXPECT_NEAR(an, measured("An"), 0.01f);
    QM::Settings::Access().Set("language", "en");
}

#endif

}  // namespace
