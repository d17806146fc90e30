/*
 * Sorts a command's arguments into positional ones, switches and option values, and holds the
 * helpers for thread counts and error exits. CliArgs::parse must run first; the accessors read
 * what it stored. It stops at the first error, keeping what it had gathered.
 */
#include "cli/cli_args.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace vantor::cli {

bool CliArgs::parse(int argc, char** argv, std::initializer_list<const char*> valueOptions,
                    std::initializer_list<const char*> switches) {
  auto isValueOption = [&](const std::string& a) {
    for (const char* o : valueOptions)
      if (a == o) return true;
    return false;
  };
  auto isSwitch = [&](const std::string& a) {
    for (const char* o : switches)
      if (a == o) return true;
    return false;
  };
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // A lone "-" and anything like "-5" count as positional, so negative numbers need no "--".
    if (a.size() > 1 && a[0] == '-' && !(a.size() > 1 && std::isdigit(static_cast<unsigned char>(a[1])))) {
      if (a == "--") {
        for (++i; i < argc; ++i) positional_.push_back(argv[i]);
        break;
      }
      if (isValueOption(a)) {
        if (i + 1 >= argc) {
          error_ = "option " + a + " needs a value";
          return false;
        }
        // The next argument is taken as it is, even when it begins with a dash.
        values_.emplace(a, argv[++i]);
      } else if (isSwitch(a)) {
        switches_.insert(a);
      } else {
        error_ = "unknown option " + a;
        return false;
      }
    } else {
      positional_.push_back(a);
    }
  }
  return true;
}

std::optional<std::string> CliArgs::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> CliArgs::values(const std::string& name) const {
  std::vector<std::string> out;
  // A multimap keeps equal keys in the order they were inserted.
  auto [b, e] = values_.equal_range(name);
  for (auto it = b; it != e; ++it) out.push_back(it->second);
  return out;
}

bool ParseJobs(const std::string& text, int& jobs) {
  // At most two digits reach stoi, so it can neither throw nor overflow; "064" is refused, "08"
  // gives 8.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  int n = std::stoi(text);
  if (n < 1 || n > 64) return false;
  jobs = n;
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vantor-cli: %s\n", message.c_str());
  return 1;
}

}  // namespace vantor::cli
