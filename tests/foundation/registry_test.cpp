/*
 * Checks the registry functions on top of a key store kept in a file, and the desktop files that
 * register a file type. The fixture sends both to a scratch folder and swaps the program runner
 * for one that records its arguments, so the user's own settings stay untouched and no helper is
 * started. Registration writes the class keys first, then the desktop and MIME files, then
 * refreshes the databases, and the tests check that a repeat call does none of this.
 */
#include "foundation/registry.h"

#include "platform/sys/debug_output.h"
#include "platform/sys/desktop_association.h"
#include "platform/sys/key_store.h"
#include "platform/sys/process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Points the key store and the data folder at a scratch folder and records helper runs.
class RegistryTest : public ::testing::Test
{
protected:
    // Runs before each test, so a test starts with its own recorder and an empty list of runs.
    void SetUp() override
    {
        root = zmtest::MakeScratchFolder("registry");
        zplat::SetKeyStorePath(root + "/config/zanthmirova/classes_root.keys");
        const char* old = std::getenv("XDG_DATA_HOME");
        // Unset and empty are different states of the variable, and TearDown must bring back the
        // right one. The text is copied into savedData because setenv may invalidate the pointer.
        hadData = old != nullptr;
        savedData = old ? old : "";
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // Returning 0 reports success to the caller. The lambda refers to this fixture, so it must
        // be removed before the fixture is destroyed.
        previousRunner = zplat::SetProgramRunner([this](const std::vector<std::string>& argv) {
            runs.push_back(argv);
            return 0;
        });
    }
    void TearDown() override
    {
        zplat::SetProgramRunner(std::move(previousRunner));
        zplat::SetKeyStorePath("");
        if (hadData)
            ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    std::string root;
    bool hadData = false;
    std::string savedData;
    zplat::ProgramRunner previousRunner;
    std::vector<std::vector<std::string>> runs;
};

ZString Z(const std::string& utf8)
{
    return ZString::FromUtf8(utf8);
}

}  // namespace

TEST_F(RegistryTest, WriteOnlyWhenDifferentAndReportIt)
{
    zplat::DebugCapture debug;
    // A missing key reads as empty, the same as a value that is rejected.
    EXPECT_TRUE(ReadClassesRootDefault(Z(".zm")).isEmpty());
    EXPECT_TRUE(WriteClassesRootDefault(Z(".zm"), Z("zm_auto_file")));
    // The debug line doubles as proof of a write: no line means the stored value already matched.
    EXPECT_EQ(debug.Text(), "Registry Key \".zm\" set to \"zm_auto_file\"\n");
    EXPECT_EQ(ReadClassesRootDefault(Z(".ZM")).ToUtf8(), "zm_auto_file");  // keys ignore case
    debug.Clear();
    EXPECT_TRUE(WriteClassesRootDefault(Z(".zm"), Z("zm_auto_file")));
    EXPECT_EQ(debug.Text(), "");  // already so: nothing written
    EXPECT_TRUE(WriteClassesRootDefault(Z(".zm"), Z("other")));
    EXPECT_EQ(ReadClassesRootDefault(Z(".zm")).ToUtf8(), "other");
}

TEST_F(RegistryTest, ReadRejectsNonStringsAndLongValues)
{
    // The key exists, but its value is binary, so the string read gives back an empty text.
    ASSERT_TRUE(zplat::WriteKeyBinaryDefault(u"bin", std::string("\x01\x02", 2)));
    EXPECT_TRUE(ReadClassesRootDefault(Z("bin")).isEmpty());
    // 127 characters is the longest value that can be read back. Writing does not enforce this:
    // the 128-character value is stored with success and then reads as empty.
    std::string fits(127, 'a');
    std::string tooLong(128, 'a');
    ASSERT_TRUE(WriteClassesRootDefault(Z("fits"), Z(fits)));
    ASSERT_TRUE(WriteClassesRootDefault(Z("long"), Z(tooLong)));
    EXPECT_EQ(ReadClassesRootDefault(Z("fits")).ToUtf8(), fits);
    EXPECT_TRUE(ReadClassesRootDefault(Z("long")).isEmpty());
    // Values with tabs, line breaks, backslashes and non-ASCII survive the store.
    std::string odd = "a\tb\\c\nd\xc3\xa9\xe2\x82\xac";
    ASSERT_TRUE(WriteClassesRootDefault(Z("odd\\key"), Z(odd)));
    EXPECT_EQ(ReadClassesRootDefault(Z("odd\\key")).ToUtf8(), odd);
}

TEST_F(RegistryTest, UnwritableStoreFailsAndKeepsOldValues)
{
    ASSERT_TRUE(WriteClassesRootDefault(Z("k"), Z("v")));
    // The store file now stands where a folder would be needed, so the path cannot be created and
    // the write must report false.
    zplat::SetKeyStorePath(root + "/config/zanthmirova/classes_root.keys/inside");  // below a file
    EXPECT_FALSE(WriteClassesRootDefault(Z("k"), Z("w")));
    zplat::SetKeyStorePath(root + "/config/zanthmirova/classes_root.keys");
    // Reading v shows that the failed write of w changed neither the file nor any value held in
    // memory.
    EXPECT_EQ(ReadClassesRootDefault(Z("k")).ToUtf8(), "v");
}

TEST_F(RegistryTest, MalformedStoreReadsAsEmptyOrSkipsBadLines)
{
    std::string path = root + "/config/zanthmirova/classes_root.keys";
    ASSERT_TRUE(WriteClassesRootDefault(Z("good"), Z("1")));
    // After the header line, a row is a type letter, a key and a value, parted by tabs. The other
    // rows here lack fields, hold zz as binary data, have an unknown type or are not valid UTF-8;
    // they must not hide the good row.
    zmtest::WriteBytes(path, "ZanthMirova key store 1\nS\tgood\t1\nS\nB\tbin\tzz\nX\t\n\xff\xfe\nS\tnovalue\n");
    EXPECT_EQ(ReadClassesRootDefault(Z("good")).ToUtf8(), "1");
    EXPECT_TRUE(ReadClassesRootDefault(Z("bin")).isEmpty());
    // The row for good is intact, but the header is wrong, so nothing in the store is read.
    zmtest::WriteBytes(path, "garbage\nS\tgood\t1\n");
    EXPECT_TRUE(ReadClassesRootDefault(Z("good")).isEmpty());
}

TEST_F(RegistryTest, RegisterFileExtensionCreatesClassOnceAndThenWritesNothing)
{
    // The space in the path puts the quoting to the test: unquoted, the command would split in
    // two.
    std::string program = "/opt/Zanth Mirova/zanthmirova";
    zplat::DebugCapture debug;
    EXPECT_TRUE(RegisterFileExtension(Z(".zm"), Z(program)));
    EXPECT_EQ(ReadClassesRootDefault(Z(".zm")).ToUtf8(), "zm_auto_file");
    // The program and %1 are quoted separately, so that a document path with spaces also arrives
    // as one argument.
    EXPECT_EQ(ReadClassesRootDefault(Z("zm_auto_file\\shell\\open\\command")).ToUtf8(),
              "\"" + program + "\" \"%1\"");
    EXPECT_EQ(ReadClassesRootDefault(Z("zm_auto_file\\DefaultIcon")).ToUtf8(), program);
    EXPECT_NE(debug.Text().find("Registry Key \"zm_auto_file\\DefaultIcon\" set to"), std::string::npos);

    // The desktop files exist and the databases were refreshed, with argument vectors.
    std::string desktop = zmtest::ReadBytes(root + "/data/applications/zanthmirova.desktop");
    std::string xml = zmtest::ReadBytes(root + "/data/mime/packages/zanthmirova-zm.xml");
    // The desktop file uses %f for the document where the registry command uses %1.
    EXPECT_NE(desktop.find("Exec=\"/opt/Zanth Mirova/zanthmirova\" %f\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("MimeType=application/x-zanthmirova-zm;\n"), std::string::npos);
    EXPECT_NE(xml.find("<glob pattern=\"*.zm\"/>"), std::string::npos);
    ASSERT_EQ(runs.size(), 2u);
    // Each argument is a separate string, so folders with spaces need no quoting. The MIME
    // database is refreshed before the desktop database.
    EXPECT_EQ(runs[0], (std::vector<std::string>{"update-mime-database", root + "/data/mime"}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{"update-desktop-database", root + "/data/applications"}));

    // A second call writes nothing at all.
    debug.Clear();
    runs.clear();
    struct stat before{};
    ::stat((root + "/data/applications/zanthmirova.desktop").c_str(), &before);
    EXPECT_TRUE(RegisterFileExtension(Z(".zm"), Z(program)));
    EXPECT_EQ(debug.Text(), "");
    EXPECT_TRUE(runs.empty());
    struct stat after{};
    ::stat((root + "/data/applications/zanthmirova.desktop").c_str(), &after);
    // A file replaced by a new one would normally have a different inode number.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(RegistryTest, ExistingClassOfAnotherProgramIsKept)
{
    ASSERT_TRUE(WriteClassesRootDefault(Z(".zm"), Z("OtherApp.Document")));
    EXPECT_TRUE(RegisterFileExtension(Z(".zm"), Z("/usr/bin/zanthmirova")));
    // The class that .zm already points to is kept, and the program's icon goes below that class
    // instead of below zm_auto_file.
    EXPECT_EQ(ReadClassesRootDefault(Z(".zm")).ToUtf8(), "OtherApp.Document");
    EXPECT_EQ(ReadClassesRootDefault(Z("OtherApp.Document\\DefaultIcon")).ToUtf8(), "/usr/bin/zanthmirova");
}

TEST(DesktopAssociation, ExecQuotingFollowsTheDesktopEntryRules)
{
    // Two layers of escaping apply. Inside the quotes a backslash goes before a double quote,
    // backtick, dollar sign or backslash; then each backslash is doubled, as in any string of a
    // desktop file. One backslash in the path thus becomes two, then four, and the C++ literals
    // here double them once more. A percent sign is written twice because a single one starts a
    // field code such as %f.
    struct Case { const char* path; const char* exec; } cases[] = {
        {"/usr/bin/zm", "\"/usr/bin/zm\" %f"},
        {"/a b/zm", "\"/a b/zm\" %f"},
        {"/a\"b/zm", "\"/a\\\\\"b/zm\" %f"},
        {"/a$b`c/zm", "\"/a\\\\$b\\\\`c/zm\" %f"},
        {"/a\\b/zm", "\"/a\\\\\\\\b/zm\" %f"},
        {"/100%/zm", "\"/100%%/zm\" %f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zplat::DesktopExecLine(c.path), c.exec) << c.path;
}

TEST(DesktopAssociation, RejectsUnusableInput)
{
    // A slash in the extension would reach into another folder, since the extension is part of the
    // file name.
    EXPECT_FALSE(zplat::WriteDesktopAssociation("z/m", "/usr/bin/zm"));
    EXPECT_FALSE(zplat::WriteDesktopAssociation("", "/usr/bin/zm"));
    // A line break in the program path would end the Exec line early and start a new entry.
    EXPECT_FALSE(zplat::WriteDesktopAssociation("zm", "/usr/bin/z\nm"));
    EXPECT_FALSE(zplat::WriteDesktopAssociation("zm", ""));
    // The extension is put in lower case, so ZM and zm share one MIME type.
    EXPECT_EQ(zplat::AssociationMimeType("ZM"), "application/x-zanthmirova-zm");
}
