// The language of the pages: zephyrant-mos switches it on the options page,
// and every page is read again in it; zephyrant-os4 shows English, whatever
// the settings say, and has no language button.
#include "tests/game/frontend/FrontEndRun.h"

#include <string>

#include "engine/core/Locale.h"
#include "game/frontend/GameStateID.h"

using namespace frontend_test;
using namespace Zephyrant;

namespace {

class LanguageRun : public FrontEndRun {
protected:
    bool RunUntilPage(int id)
    {
        return RunUntil([&] {
            return Current() == GameStateID_Menu && Page() != nullptr && Page()->id == id &&
                   Page()->IsLayoutFinished(QM::GameStateLayoutID_Enter, true) && Menu()->sub_states.next == nullptr;
        }, 240);
    }
    void Click(float x, float y)
    {
        const float px = x * kWidth / 1280.0f, py = (y - 12.0f) * kHeight / 720.0f;
        driver->Pointer(1, 3, px, py);
        driver->Step();
        driver->Pointer(1, 0, px, py);
        driver->Run(3);
    }
    // language: put into the settings once they are read, before the first frame.
    void OpenOptions(const char* language = nullptr)
    {
        Start();
        if (language != nullptr)
            QM::Settings::Access().Set("language", language);
        driver->Step();
        driver->Command(QM::SpecialCommand_Confirm);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Main));
        Click(640, 512);
        ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));
    }
    // The text an item of the page shows.
    std::string Shown(const char* item) const
    {
        QM::Layout* layout = PageLayout();
        QM::Layout_Item* it = layout != nullptr ? layout->GetItemByName(item) : nullptr;
        if (it == nullptr)
            return "<no item>";
        const char* text = layout->ReturnStringOrVarContent(it->text.c_str());
        if (it->HasFlag(QM::LayoutItemFlag_LocaleValue))
            text = QM::LocaleManager::Access().GetByName(QM::TString(text)).c_str();
        return text;
    }
    std::string Setting(const char* name) const { return QM::Settings::Access().Get(name).c_str(); }
};

}  // namespace

// The gameplay rows name their pilot: a text with a comma is one locale
// text, not cut at the comma as a page macro's argument would be.
TEST_F(LanguageRun, RowNamesWithACommaShowWhole)
{
    OpenOptions();
    Click(640, 280);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Gameplay));
    EXPECT_EQ(Shown("auto1_name"), "Autofire, pilot 1");
    EXPECT_EQ(Shown("auto2_name"), "Autofire, pilot 2");
    EXPECT_EQ(Shown("sticky2_name"), "Sticky moves, pilot 2");
}

#if QM_TARGET_MOS

// The button shows the language's own name; a click switches and stores it,
// and the page (and the title under it) are read again in German. Back in
// English the other way; the choice is kept for the next start.
TEST_F(LanguageRun, TheOptionsPageSwitchesTheLanguageOfEveryPage)
{
    OpenOptions();
    EXPECT_EQ(Shown("heading"), "Options");
    EXPECT_EQ(Shown("language_label"), "English");
    EXPECT_EQ(Shown("language_name"), "Language");

    Click(1000, 600);
    driver->Run(4);
    EXPECT_EQ(Setting("language"), "de");
    EXPECT_EQ(Page()->id, GameStateID_Menu_Options) << "the page stays";
    EXPECT_EQ(Shown("heading"), "Einstellungen");
    EXPECT_EQ(Shown("back_label"), "Zur\u00fcck");
    EXPECT_EQ(Shown("language_label"), "Deutsch");
    EXPECT_EQ(Shown("language_name"), "Sprache");
    QM::Layout* title = Menu()->layouts[QM::GameStateLayoutID_Main];
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->GetItemByName("credit")->text.c_str()), "Das Zephyrant-Projekt");

    // Back on the main page, in German too.
    driver->Command(QM::SpecialCommand_Back);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Main));
    EXPECT_EQ(Setting("language"), "de");
    EXPECT_EQ(Shown("heading"), "Hauptmen\u00fc");
    Click(640, 512);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));

    // The gameplay page's settings labels follow.
    Click(640, 280);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Gameplay));
    EXPECT_EQ(Shown("sticky1_label"), "An");
    Click(820, 640);
    ASSERT_TRUE(RunUntilPage(GameStateID_Menu_Options));

    Click(1000, 600);
    driver->Run(4);
    EXPECT_EQ(Setting("language"), "en");
    EXPECT_EQ(Shown("heading"), "Options");
    EXPECT_EQ(Shown("language_label"), "English");

    Click(1000, 600);
    driver->Run(4);
    driver.reset();
    host.reset();
    QM::Settings::Access().Defaults();
    QM::Settings::Access().Load();
    EXPECT_EQ(Setting("language"), "de") << "kept in settings.dat";
    OpenOptions();
    EXPECT_EQ(Shown("heading"), "Einstellungen");
    EXPECT_EQ(Shown("language_label"), "Deutsch");
    QM::Settings::Access().Set("language", "en");
}

#else

// No language here: the button stays hidden and does nothing, and a
// "language" left in the settings file by the other program changes no text.
TEST_F(LanguageRun, EnglishAlwaysAndNoLanguageButton)
{
    zeph_test::WriteFile(QM::PathBuilder::Access().BuildCPath("settings.dat", QM::PATH_SAVE_DATA),
                         "<settings><language value=\"de\"/></settings>");
    OpenOptions();
    ASSERT_EQ(Setting("language"), "de");
    EXPECT_EQ(Shown("heading"), "Options");
    EXPECT_EQ(Shown("back_label"), "Back");
    Click(1000, 600);
    driver->Run(4);
    EXPECT_EQ(Page()->id, GameStateID_Menu_Options);
    EXPECT_EQ(Setting("language"), "de") << "left as it was";
    EXPECT_EQ(Shown("heading"), "Options");
    EXPECT_EQ(FrontEndRun::Var(PageLayout(), "language"), "") << "the row's switch never ran";
}

#endif
