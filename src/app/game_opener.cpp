/*
 * Loads a replay into one reused Replay object, then derives the summary and report from it.
 * open() resets that object before each load, the retry included, and tables() reads what the last
 * load left.
 */
#include "app/game_opener.h"

#include "app/library/cache/replay_summary.h"

namespace vantor {

GameOpener::GameOpener(DotaAnalysis* analysis) : replay_(std::make_unique<Replay>()), analysis_(analysis) {}

OpenedGame GameOpener::open(const std::filesystem::path& path, ReplayLoadOptions load, GameReportOptions report,
                            const GameOpenSteps& steps) {
  OpenedGame game;
  load.hooks = analysis_;
  load.quick = steps.quick;
  if (analysis_) load.dotaVersion = analysis_->config().dotaVersion;
  replay_->reset();
  bool loaded = reader_.loadFile(*replay_, path, load);
  if (!loaded && reader_.error() == ReplayError::kMapData) {
    // Copied now because the second load reports its errors through the same reader.
    const std::string why = reader_.errorText();
    if (!steps.readWithoutAnalysis) {
      game.error = why;
      game.missingData = true;
      return game;
    }
    game.withoutAnalysis = why;
    load.hooks = nullptr;
    replay_->reset();
    loaded = reader_.loadFile(*replay_, path, load);
  }
  if (!loaded) {
    game.error = reader_.errorText();
    return game;
  }
  replay_->setFileInfo(path);
  // Without an analysis there is no store to give tables() its empty tables, so the summary is
  // skipped and gameKey stays 0.
  if (steps.summary && analysis_) {
    game.summary = SummariseReplay(*replay_, tables());
    game.gameKey = GameKeyOf(*replay_);
  }
  if (steps.report) {
    report.file = path.string();
    report.apmSeriesWidth = steps.apmSeriesWidth;
    game.report = BuildGameReport(*replay_, report);
  }
  return game;
}

const DotaData& GameOpener::tables() const {
  return replay_->dotaData ? *replay_->dotaData : *analysis_->store().EmptyData();
}

}  // namespace vantor
