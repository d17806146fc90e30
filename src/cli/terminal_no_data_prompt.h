#pragma once
// The "No data" question asked on a text terminal (vantor-cli): what to do when a replay's DotA
// version has no data file. Reads answers line by line from in, writes the questions to out.
// End of input counts as cancel. With offerSave off (data that is not kept anyway) the questions
// about saving are left out and nothing is saved.

#include <istream>
#include <ostream>

#include "analysis/dota_data_store.h"

namespace vantor {

class TerminalNoDataPrompt : public NoDataPrompt {
 public:
  TerminalNoDataPrompt(std::istream& in, std::ostream& out, bool offerSave = true)
      : in_(in), out_(out), offerSave_(offerSave) {}
  std::optional<NoDataChoice> ask(VersionNumber version, std::string_view mapPath, DotaDataStore& store) override;

 private:
  bool readLine(std::string& line);
  std::istream& in_;
  std::ostream& out_;
  bool offerSave_ = true;
};

}  // namespace vantor
