/*
 * Tests CLogger: while a CLogger object lives, Init opens an HTML page, and each entry is the
 * escaped message coloured by its level, between an opening and a closing banner. Each test uses
 * its own file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "services/include.h"
#include "services/logger.h"
#include "support/testsupport.h"

using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {
const std::string kHeader = "<html><head><title>Tallybrook log file</title></head><body bgcolor=\"#000000\">"
                            "<font face=\"Courier New\"><font size=2>";
}

TEST(Logger, WritesTheExactPageAndEntries)
{
    TempDir dir;
    const auto path = dir.File("log.html");
    {
        // The destructor writes the closing banner and closes the file, so the block must end
        // before the file is read; entries logged later are dropped.
        CLogger logger;
        ASSERT_TRUE(CLogger::Init(path));
        LogDetail("[A] detail <b>&");
        LogInfo("");
        LogWarning("warn");
        LogError("err");
        // Write takes the level directly, and 7 comes out white; LogInfo shares the banner's dark
        // grey.
        CLogger::Write(7, "other");
    }
    EXPECT_EQ(ReadFileBytes(path),
              kHeader + "<font color=\"#4f4f4f\"><b>VivuVev v1.0 initialized</b></font><br>" +
                  "<font color=\"#8f8f8f\"><b>[A] detail &lt;b&gt;&amp;</b></font><br>" +
                  "<font color=\"#4f4f4f\"><b></b></font><br>" + "<font color=\"#ffff00\"><b>warn</b></font><br>" +
                  "<font color=\"#ff0000\"><b>err</b></font><br>" + "<font color=\"#ffffff\"><b>other</b></font><br>" +
                  "<font color=\"#4f4f4f\"><b>VivuVev uninitialized</b></font><br>");
    LogError("after close");
    EXPECT_EQ(ReadFileBytes(path).find("after close"), std::string::npos);
}

TEST(Logger, ASecondRunStartsAFreshFile)
{
    TempDir dir;
    const auto path = dir.File("log.html");
    {
        CLogger logger;
        CLogger::Init(path);
        LogError("first run");
    }
    {
        CLogger logger;
        // Init truncates, so the first run's text is gone; entries carry no newline between them.
        CLogger::Init(path);
    }
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.rfind(kHeader + "<font color=\"#4f4f4f\"><b>VivuVev v1.0 initialized", 0), 0u);
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(Logger, AnUncreatableFileLeavesTheLogClosed)
{
    TempDir dir;
    CLogger logger;
    EXPECT_FALSE(CLogger::Init(dir.File("missing-folder/log.html")));
    EXPECT_FALSE(CLogger::IsOpen());
    LogError("dropped");  // must not raise
}

// The log tells what a household's base holds and where it lies: only its owner may read it.
TEST(Logger, TheLogIsForItsOwnerOnly)
{
    // Under a 022 umask a new file could be 0644, so a 0600 result must come from the logger; the
    // mask is restored at the end.
    const mode_t umask = ::umask(022);
    TempDir dir;
    const auto path = dir.File("log.html");
    const auto permissions = [&] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    {
        CLogger logger;
        ASSERT_TRUE(CLogger::Init(path));
    }
    EXPECT_EQ(permissions(), 0600);
    ::chmod(path.c_str(), 0644);  // left by an earlier version
    {
        CLogger logger;
        // Reopening narrows a file found with wider permissions back to 0600.
        ASSERT_TRUE(CLogger::Init(path));
    }
    EXPECT_EQ(permissions(), 0600);
    ::umask(umask);
}

// A base or a file to import may be named anything; opened in a browser, the log must show the name
// and run nothing.
TEST(Logger, MessagesAreWrittenAsTextNotMarkup)
{
    LogCapture log;
    const std::string name = "[Open] /home/a/<script>alert(\"x\")</script>&amp;.qbk";
    LogError(name);
    // Raw holds the written page, with markup characters escaped, including the & of an existing
    // entity; Entries gives back the original text.
    EXPECT_EQ(log.Raw().find("<script>"), std::string::npos);
    EXPECT_NE(log.Raw().find("&lt;script&gt;alert(\"x\")&lt;/script&gt;&amp;amp;.qbk"), std::string::npos);
    EXPECT_EQ(log.Entries().back(), name);
}
