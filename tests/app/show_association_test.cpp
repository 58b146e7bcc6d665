// Starting the editor must not take the user's show file association over for a
// test build or a program pointed at a scratch folder.
#include "app/app_services.h"
#include "platform/sys/desktop_association.h"
#include "platform/sys/key_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ShowAssociation, OnlyAnInstalledProgramOrAMissingAssociationRegisters)
{
    const struct {
        bool homeOverridden, inBuildFolder, installed, missing, registers;
    } cases[] = {
        {false, false, true, false, true},   // installed: keeps the association pointing at itself
        {false, false, false, true, true},   // a copy of the program, no association yet
        {false, false, false, false, false}, // a copy of the program: the user's association stays
        {true, false, true, true, false},    // ZANTHMIROVA_HOME: never
        {false, true, false, true, false},   // a build folder: never
        {false, true, true, true, false},
    };
    for (const auto& c : cases) {
        ZAssociationFacts facts;
        facts.homeOverridden = c.homeOverridden;
        facts.inBuildFolder = c.inBuildFolder;
        facts.installed = c.installed;
        facts.associationMissing = c.missing;
        EXPECT_EQ(ShouldRegisterShowExtension(facts), c.registers)
            << c.homeOverridden << c.inBuildFolder << c.installed << c.missing;
    }
}

// The test program itself runs from the build folder: with or without a scratch
// home, an editor start writes no association, even where none exists yet.
TEST(ShowAssociation, ATestBuildLeavesTheUsersAssociationAlone)
{
    const fs::path scratch = fs::temp_directory_path() / ("zm_association_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "home");
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    zplat::SetKeyStorePath((scratch / "keys").string());
    EXPECT_TRUE(zplat::ProgramIsInBuildFolder());
    for (bool home : {true, false}) {
        if (home)
            setenv("ZANTHMIROVA_HOME", (scratch / "home").c_str(), 1);
        else
            unsetenv("ZANTHMIROVA_HOME");
        ZAppServices services;
        services.RegisterShowExtension();
        EXPECT_FALSE(fs::exists(scratch / "data" / "applications" / "zanthmirova.desktop")) << home;
        EXPECT_FALSE(fs::exists(scratch / "data" / "mime")) << home;
        EXPECT_FALSE(fs::exists(scratch / "keys")) << home;
    }
    unsetenv("ZANTHMIROVA_HOME");
    unsetenv("XDG_DATA_HOME");
    zplat::SetKeyStorePath(std::string());
    fs::remove_all(scratch);
}
