// Archive sets: a search path over several archives, the last added searched first, with a
// prefix folder tried before the plain name in each archive.

#include <algorithm>

#include "mpq/mpq_internal.h"

namespace vantor {

MpqArchiveSet* MpqSetCreate(MpqLibrary& lib, std::string_view prefix) {
  if (!lib.initialized) return lib.fail(kMpqNotInitialized), nullptr;
  auto set = std::make_unique<MpqArchiveSet>();
  set->lib = &lib;
  set->prefix.assign(prefix);
  lib.sets.push_back(std::move(set));
  lib.ok();
  return lib.sets.back().get();
}

int MpqSetOpenArchive(MpqArchiveSet* set, const std::filesystem::path& path) {
  if (!set) return kMpqInvalidParameters;
  MpqArchive* archive = MpqOpenArchive(*set->lib, path, kMpqOpenExisting | kMpqNoNames);
  if (!archive) return set->lib->fail(kMpqFileNotFound);
  set->members.push_back({archive, true});
  set->lib->ok();
  return kMpqOk;
}

int MpqSetAdd(MpqArchiveSet* set, MpqArchive* archive) {
  if (!set || !archive) return set ? set->lib->fail(kMpqInvalidParameters) : kMpqInvalidParameters;
  set->members.push_back({archive, false});
  set->lib->ok();
  return kMpqOk;
}

int MpqSetRemove(MpqArchiveSet* set, MpqArchive* archive) {
  if (!set || !archive) return kMpqInvalidParameters;
  auto it = std::find_if(set->members.begin(), set->members.end(),
                         [&](const MpqArchiveSet::Member& m) { return m.archive == archive; });
  if (it == set->members.end()) return set->lib->fail(kMpqInvalidParameters);
  bool owned = it->owned;
  set->members.erase(it);
  if (owned) MpqCloseArchive(archive);
  set->lib->ok();
  return kMpqOk;
}

MpqFile* MpqSetOpenFile(MpqArchiveSet* set, std::string_view name) {
  if (!set || name.empty()) return set ? (set->lib->fail(kMpqInvalidParameters), nullptr) : nullptr;
  std::string prefixed;
  if (!set->prefix.empty()) {
    prefixed = set->prefix;
    prefixed += '\\';
    prefixed += name;
  }
  // Only a file that is not there sends the search on; one that is there but cannot be opened
  // (a damaged entry) ends it with its error, rather than quietly taking another archive's copy.
  for (auto it = set->members.rbegin(); it != set->members.rend(); ++it) {
    for (std::string_view candidate : {std::string_view(prefixed), name}) {
      if (candidate.empty()) continue;
      if (MpqFile* f = MpqOpenFile(it->archive, candidate, kMpqRead)) return f;
      const int error = MpqLastError(*it->archive->lib);
      if (error != kMpqFileNotFound) return set->lib->fail(error), nullptr;
    }
  }
  set->lib->fail(kMpqFileNotFound);
  return nullptr;
}

int MpqSetFree(MpqArchiveSet* set) {
  if (!set) return kMpqInvalidParameters;
  MpqLibrary& lib = *set->lib;
  std::vector<MpqArchiveSet::Member> members = std::move(set->members);
  for (const auto& m : members)
    if (m.owned) MpqCloseArchive(m.archive);
  lib.sets.remove_if([&](const std::unique_ptr<MpqArchiveSet>& p) { return p.get() == set; });
  lib.ok();
  return kMpqOk;
}

std::vector<MpqArchive*> MpqSetArchives(const MpqArchiveSet* set) {
  std::vector<MpqArchive*> out;
  if (set)
    for (const auto& m : set->members) out.push_back(m.archive);
  return out;
}

}  // namespace vantor
