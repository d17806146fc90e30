#pragma once
// Running the vantor-cli program from tests: its path comes from the environment variable
// VANTOR_CLI, which the test set-up gives the CLI tests.

#include <filesystem>
#include <string>

namespace vantor::test {

struct CliResult {
  int status = -1;  // the exit status; -1 when the program could not be run
  std::string out;  // standard output (with standard error when merged)
  std::string err;  // standard error, when not merged
};

// True when VANTOR_CLI names the program.
bool CliAvailable();

// Runs the program with the arguments, given as shell words (quote them with ShellQuote),
// standard input from /dev/null.
CliResult RunCli(const std::string& args, bool mergeStderr = false);

// The text as one single-quoted shell word.
std::string ShellQuote(const std::string& text);
inline std::string ShellQuote(const std::filesystem::path& path) { return ShellQuote(path.string()); }

}  // namespace vantor::test
