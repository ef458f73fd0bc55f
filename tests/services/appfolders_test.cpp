// Where a portable copy, an installed copy and a copy on a U3 drive find their files and keep the
// user's, each on a home folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "services/appfolders.h"
#include "services/settingsstorage.h"
#include "support/testsupport.h"

using namespace testing_support;

namespace {

// Lays out a fake tree under root_: a portable folder with its own Lang, and a usr/bin beside
// usr/share/tallybrook/Lang for an installed copy. HOME points at an empty folder, and the XDG and
// drive variables are unset for the fixture's lifetime.
class AppFoldersTest : public testing::Test {
protected:
    AppFoldersTest()
    {
        EXPECT_TRUE(ForceDirectories(portable_ + "Lang"));
        EXPECT_TRUE(ForceDirectories(root_.Path() + "/usr/bin"));
        EXPECT_TRUE(ForceDirectories(root_.Path() + "/usr/share/tallybrook/Lang"));
    }

    TempDir home_;
    TempDir root_;
    // Program folders are passed with a trailing slash, and the expected results keep that form.
    const std::string portable_ = root_.Path() + "/portable/";
    const std::string installed_ = root_.Path() + "/usr/bin/";
    EnvironmentScope homeVariable_{"HOME", home_.Path()};
    EnvironmentScope configHome_{"XDG_CONFIG_HOME", std::nullopt};
    EnvironmentScope appData_{"U3_APP_DATA_PATH", std::nullopt};
    EnvironmentScope documents_{"U3_DEVICE_DOCUMENT_PATH", std::nullopt};
};

TEST_F(AppFoldersTest, APortableCopyKeepsEverythingBesideItself)
{
    // The portable copy, given its own Lang folder by the constructor, keeps resources and
    // settings beside itself and its data in a Data/ subfolder.
    EXPECT_EQ(AppFolders::ResourceFolder(portable_), portable_);
    EXPECT_EQ(AppFolders::AppDataFolder(portable_), portable_);
    EXPECT_EQ(AppFolders::WorkFolder(portable_), portable_ + "Data/");
}

TEST_F(AppFoldersTest, AnInstalledCopyReadsShareAndWritesInTheUsersFolders)
{
    // The share path stays relative to the program folder and is not resolved. With no XDG
    // variables set, user folders fall back to .config and Documents under HOME.
    EXPECT_EQ(AppFolders::ResourceFolder(installed_), installed_ + "../share/tallybrook/");
    EXPECT_FALSE(AppFolders::IsPortable(installed_));
    EXPECT_EQ(AppFolders::AppDataFolder(installed_), home_.Path() + "/.config/tallybrook/");
    EXPECT_EQ(AppFolders::WorkFolder(installed_), home_.Path() + "/Documents/Tallybrook Data/");
}

TEST_F(AppFoldersTest, TheDesktopsFolderSettingsAreFollowed)
{
    TempDir config;
    EnvironmentScope absolute("XDG_CONFIG_HOME", config.Path());
    // user-dirs.dirs is read from XDG_CONFIG_HOME, and "$HOME" inside a value expands to HOME. The
    // comment line and XDG_DESKTOP_DIR do not change the result.
    WriteFileBytes(config.File("user-dirs.dirs"), "# written by xdg-user-dirs-update\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(AppFolders::AppDataFolder(installed_), config.Path() + "/tallybrook/");
    EXPECT_EQ(AppFolders::WorkFolder(installed_), home_.Path() + "/Dokumente/Tallybrook Data/");

    WriteFileBytes(config.File("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
    EXPECT_EQ(AppFolders::DocumentsFolder(), "/srv/papers/");
    // Neither a relative folder nor a relative configuration home counts.
    WriteFileBytes(config.File("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"papers\"\n");
    EXPECT_EQ(AppFolders::DocumentsFolder(), home_.Path() + "/Documents/");
    EnvironmentScope relative("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(AppFolders::AppDataFolder(installed_), home_.Path() + "/.config/tallybrook/");
}

TEST_F(AppFoldersTest, TheDriveVariablesComeFirst)
{
    // Both drive variables win for portable and installed copies alike, gain a trailing slash, and
    // also set the folder CSettingsStorage reports.
    EnvironmentScope drive("U3_APP_DATA_PATH", "/media/stick/App");
    EnvironmentScope papers("U3_DEVICE_DOCUMENT_PATH", "/media/stick/Documents");
    for (const std::string& program : {portable_, installed_}) {
        EXPECT_EQ(AppFolders::AppDataFolder(program), "/media/stick/App/");
        EXPECT_EQ(AppFolders::WorkFolder(program), "/media/stick/Documents/Tallybrook Data/");
    }
    EXPECT_EQ(Settings::CSettingsStorage::GetDataDirectory(), "/media/stick/Documents/Tallybrook Data/");
}

TEST_F(AppFoldersTest, MissingFoldersAreMadePrivate)
{
    // ForceDirectories creates the whole missing chain with mode 0700 and succeeds again when the
    // folder is already there. It fails when a plain file stands where a folder must go.
    const std::string work = AppFolders::WorkFolder(installed_);
    ASSERT_TRUE(ForceDirectories(work));
    EXPECT_TRUE(DirectoryExists(work));
    EXPECT_TRUE(ForceDirectories(work));  // again: it is there already
    struct stat info {};
    ASSERT_EQ(::stat(work.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    WriteFileBytes(home_.File("file"), "");
    EXPECT_FALSE(ForceDirectories(home_.File("file") + "/below"));
}

}  // namespace
