#pragma once

#include <filesystem>
#include <system_error>

namespace host {

/// The folders inside the application folder.
enum class Folder { kQVUtil, kTestProg, kTestSys, kLastTest, kRanData, kSineData, kShockData };

/// Where settings, programs and records are kept: `$QUORVEL_HOME`, by default
/// `$XDG_DATA_HOME/quorvel`. Always absolute.
std::filesystem::path ApplicationFolder();

std::filesystem::path PathOf(Folder folder);

/// The folder of the running program.
std::filesystem::path ProgramFolder();

/// The read-only files that ship with the programs: default files and help topics.
std::filesystem::path DataFolder();

/// Creates the application's folders and adds each file that is missing there from the folder of
/// the same name in `defaults`. Overwrites nothing.
[[nodiscard]] std::error_code PrepareApplicationFolder(
    const std::filesystem::path& defaults = DataFolder());

}  // namespace host
