#pragma once
// The preset database of an installed plug-in: the data root laid out by scripts/install, and
// the wait for the background population of "db.db3".
#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/db/SystemSqlite.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace Talvesk::Kelvane::FactoryTest
{
// Waits until the population of the database at inPath has ended ("DBUpdate" back at "0").
inline bool WaitForPopulation(const std::filesystem::path& inPath)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (std::filesystem::exists(inPath))
        {
            JuceTalveskLib::Database database(inPath.string(), ::Talvesk::Test::SystemSqliteApi());
            if (database.queryText("SELECT value FROM Status WHERE name = 'DBUpdate'") == "0")
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Lays out the data root inDataRoot (TALVESK_PROGRAMDATA of this process) as scripts/install
// does, without the bundle it puts into a home below; true on success.
inline bool InstallIntoDataRoot(const std::filesystem::path& inDataRoot)
{
    const std::filesystem::path home = inDataRoot / "home";
    std::filesystem::create_directories(home);
    const std::string command = "HOME='" + home.string() + "' TALVESK_PROGRAMDATA='" +
                                inDataRoot.string() + "' XDG_DATA_HOME= '" +
                                BuildPaths::kInstallScript + "' '" + BuildPaths::kBuildDir +
                                "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    std::filesystem::remove_all(home / ".vst3");
    return true;
}
} // namespace Talvesk::Kelvane::FactoryTest
