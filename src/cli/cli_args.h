#pragma once
// A small argument parser shared by the commands: positional arguments, "--flag" switches and
// "--option VALUE" pairs (also "-o VALUE"). Options that take a value are declared up front so
// that "--map x.w3x" is never mistaken for a switch followed by a positional argument.

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"

namespace vantor::cli {

class CliArgs {
 public:
  // valueOptions: names (with dashes) that take a value, e.g. {"--map", "-o"}.
  // Returns false with error() set on an unknown option or a missing value.
  bool parse(int argc, char** argv, std::initializer_list<const char*> valueOptions,
             std::initializer_list<const char*> switches);

  const std::vector<std::string>& positional() const { return positional_; }
  bool has(const std::string& name) const { return switches_.count(name) || values_.count(name); }
  std::optional<std::string> value(const std::string& name) const;
  // Every value given for a repeatable option, in order ("--message 1 --message 4").
  std::vector<std::string> values(const std::string& name) const;
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> positional_;
  std::set<std::string> switches_;
  std::multimap<std::string, std::string> values_;
  std::string error_;
};

// The value of -j: a number of threads from 1 to 64. False for anything else.
bool ParseJobs(const std::string& text, int& jobs);

// Prints "vantor-cli: <message>" on stderr and returns the failure exit code.
int Fail(const std::string& message);
inline int Fail(const Error& error) { return Fail(error.message()); }

}  // namespace vantor::cli
