#pragma once
// The commands of vantor-cli. Each lives in its own cmd_<name>.cpp and receives the arguments
// after its name.

namespace vantor::cli {

struct Command {
  const char* name;
  const char* usage;  // one line, shown by "vantor-cli help"
  int (*run)(int argc, char** argv);
};

// Defined in main.cpp; commands add themselves there.
extern const Command kCommands[];
extern const int kCommandCount;

}  // namespace vantor::cli
