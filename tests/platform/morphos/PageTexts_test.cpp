// Every page of the game drawn in each of its languages: no text runs out of
// its button, into another button or another text, or off the page (or off
// the side panel it stands on). The pictures are left in the build tree's
// test output ("page_de_layout_menu_main.png" ...) for a look by eye.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/core/Locale.h"
#include "engine/core/Preprocessor.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutAnimation.h"
#include "engine/layout/LayoutItem.h"
#include "engine/media/Font.h"
#include "game/frontend/FrontEndHooks.h"
#include "tests/game/frontend/FrontEndRun.h"

namespace {

constexpr float kPageWidth = 1280.0f;
// The game picture's columns on pages with side panels.
constexpr float kPanelLeft = 244.0f, kPanelRight = 1036.0f;
// Room a label keeps to its button's edges.
constexpr float kMargin = 8.0f;
// A text's box is its lines' height; the letters take less, so boxes may
// overlap by this much at the top and the bottom.
constexpr float kLineSlack = 8.0f;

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
    bool Holds(const Box& o, float margin) const
    {
        return o.left >= left + margin && o.right <= right - margin && o.top >= top && o.bottom <= bottom;
    }
};

std::string Describe(const char* name, const Box& b)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s [%.0f,%.0f - %.0f,%.0f]", name, double(b.left), double(b.top),
                  double(b.right), double(b.bottom));
    return text;
}

struct Drawn {
    std::string name;
    std::string text;
    Box box;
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

// The boxes of what the page drew in its last frame: its texts and its
// pictures that carry a label ("<id>_label").
void Collect(QM::Layout& layout, const std::map<uint32_t, std::string>& names, std::vector<Drawn>& texts,
             std::vector<Drawn>& buttons)
{
    QM::Layout_Animation* animation = layout.current_animation;
    ASSERT_NE(animation, nullptr);
    for (unsigned int i = 0; i < animation->ItemCount(); ++i) {
        QM::Layout_AnimationItem* a = animation->Item(i);
        QM::Layout_Item* item = a->layout_item;
        if (item == nullptr || !(a->current_values.alpha.value > 0.01f))
            continue;
        const QM::Layout_Values& v = a->current_values;
        const float x = v.final_position.x - v.anchor.x.value, y = v.final_position.y - v.anchor.y.value;
        const auto named = names.find(item->name_hash);
        const std::string name = named != names.end() ? named->second : "?";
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
            texts.push_back({name, layout.ReturnStringOrVarContent(item->text.c_str()), {left, top, left + w, top + h}});
        } else if (item->texture != nullptr && layout.GetItemByName((name + "_label").c_str()) != nullptr) {
            buttons.push_back({name, "", {x, y, x + v.size.x.value, y + v.size.y.value}});
        }
    }
}

void CheckPage(const std::string& where, const char* page, QM::Layout& layout)
{
    std::vector<Drawn> texts, buttons;
    Collect(layout, ItemNames(page), texts, buttons);
    const bool side_panels = layout.GetItemByName("side_left") != nullptr;
    for (const Drawn& t : texts) {
        SCOPED_TRACE(where + ": " + Describe(t.name.c_str(), t.box) + " \"" + t.text + "\"");
        EXPECT_GE(t.box.left, 0.0f);
        EXPECT_LE(t.box.right, kPageWidth);
        if (side_panels && t.box.right <= (kPanelLeft + kPanelRight) / 2.0f && t.box.left < kPanelLeft) {
            EXPECT_LE(t.box.right, kPanelLeft) << "runs off the left panel";
        } else if (side_panels && t.box.right > kPanelRight) {
            EXPECT_GE(t.box.left, kPanelRight) << "runs off the right panel";
        }
        for (const Drawn& b : buttons) {
            if (t.name == b.name + "_label") {
                EXPECT_TRUE(b.box.Holds(t.box, kMargin)) << "wider than its button " << Describe(b.name.c_str(), b.box);
            } else {
                EXPECT_FALSE(b.box.Meets(t.box)) << "runs into " << Describe(b.name.c_str(), b.box);
            }
        }
        for (const Drawn& o : texts) {
            if (&o != &t && o.name < t.name) {
                EXPECT_FALSE(o.box.Meets(t.box)) << "runs into " << Describe(o.name.c_str(), o.box);
            }
        }
    }
}

class PageTexts : public frontend_test::FrontEndRun {
protected:
    // The engine with one state that shows the page the test loads.
    void StartPages()
    {
        host = std::make_unique<zeph_test::EngineHost>(frontend_test::kWidth, frontend_test::kHeight,
                                                       [&](QM::GameManager& manager) {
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

// A settings label holds a reference; the label drawn is the text of the
// language shown, and follows a change of language without the page being
// entered again.
TEST_F(PageTexts, SettingsLabelsAreLookedUpAsTheyAreDrawn)
{
    StartPages();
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

TEST_F(PageTexts, EveryPageFitsItsTextsInEveryLanguage)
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
    for (const char* language : {"en", "de"}) {
        QM::Settings::Access().Set("language", language);
        driver->Run(1);  // the layouts are read again
        ASSERT_STREQ(QM::LocaleManager::Access().GetByName(QM::TString("%back")).c_str(),
                     std::string(language) == "de" ? "Zur\u00fcck" : "Back");
        for (const char* page : pages) {
            const std::string where = std::string(language) + " " + page;
            QM::Layout* layout = Show(page);
            ASSERT_NE(layout, nullptr) << where;
            // The settings rows show a label of each kind, as the page's glue
            // would set it; the language row shows in zephyrant-mos.
            for (const char* key : {"mode", "difficulty", "auto1", "auto2", "sticky1", "sticky2", "highquality",
                                    "zoom1", "shadows", "scanline", "vsync", "hertz", "showfps", "tune"}) {
                const std::string label = std::string("cb_t_") + key + "_" + (std::string(key) == "difficulty" ? "2" : "0");
                if (layout->ExistsVariable(label.c_str()))
                    FrontEndRun::SetVar(layout, (std::string("cb_text_") + key).c_str(),
                                        FrontEndRun::Var(layout, label.c_str()).c_str());
            }
            if (layout->ExistsVariable("language")) {
                FrontEndRun::SetVar(layout, "language", language);
                FrontEndRun::SetVar(layout, "cb_text_language",
                                    FrontEndRun::Var(layout, (std::string("cb_t_language_") + language).c_str()).c_str());
            }
            // Past every rise and fade-in (the title page's prompt shows after 2 s);
            // then one frame measured afresh.
            driver->Run(42);
            for (unsigned int i = 0; i < layout->items.Count(); ++i)
                layout->Item(i)->text_size[0] = layout->Item(i)->text_size[1] = 0.0f;
            driver->Run(1);
            zeph_test::SaveTestOutput(Picture(), std::string("page_") + language + "_" +
                                                     std::string(page).substr(0, std::string(page).size() - 4));
            CheckPage(where, page, *layout);
        }
    }
    QM::Settings::Access().Set("language", "en");
}

}  // namespace
