/*
 * Runs a command-line program through the shell and captures its output and exit status. Standard
 * output comes through a pipe; standard error joins it when merged, and otherwise goes to a file
 * that is read afterwards.
 */
#include "support/cli_runner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/test_paths.h"

namespace vantor::test {

bool CliAvailable() { return std::getenv("VANTOR_CLI") != nullptr; }

// For example, it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted(1, '\'');
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";  // close, an escaped quote, open again
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

CliResult RunCli(const std::string& args, bool mergeStderr) {
  CliResult result;
  const char* cli = std::getenv("VANTOR_CLI");
  if (!cli) return result;
  // Made once per process, so unmerged runs share one stderr.txt and each overwrites the last.
  static const std::filesystem::path dir = MakeTempDir("cli-run");
  const std::filesystem::path errFile = dir / "stderr.txt";
  std::string command = ShellQuote(std::string(cli)) + " " + args + " </dev/null " +
                        (mergeStderr ? std::string("2>&1") : "2>" + ShellQuote(errFile));
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 65536> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  // Waits for the shell to end, so this must come before the error file is read.
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!mergeStderr) {
    std::ifstream in(errFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
  }
  return result;
}

}  // namespace vantor::test
