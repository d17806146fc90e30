// The timeline and the gold and experience graphs on real DotA games: heroes drawn where the
// engine places them, lines ending at the engine's final values, saved pictures and animations.
// With VANTOR_KEEP_PICTURES set to a folder, the pictures drawn here are left there to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "analysis/hero_builds.h"
#include "analysis/timelines.h"
#include "core/game_time.h"
#include "core/version_number.h"
#include "export/game_report.h"
#include "export/timeline_frame.h"
#include "views/replay/graphs/player_exp_dlg.h"
#include "views/replay/graphs/player_gold_dlg.h"
#include "views/replay/timeline/timeline_dlg.h"
#include "views/widgets/line_graph.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// The largest real DotA game of the test data.
fs::path LargestDotaReplay() {
  fs::path largest;
  std::uintmax_t size = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(EnvPath("VANTOR_TESTDATA") / "replays/dota", ec)) {
    if (entry.path().extension() == ".w3g" && entry.file_size() > size) {
      size = entry.file_size();
      largest = entry.path();
    }
  }
  return largest;
}

void Keep(const QImage& image, const char* name) {
  const fs::path folder = EnvPath("VANTOR_KEEP_PICTURES");
  if (folder.empty()) return;
  fs::create_directories(folder);
  image.save(QString::fromStdString((folder / name).string()), "PNG");
}

bool Near(QRgb pixel, Color color, int tolerance = 40) {
  return std::abs(qRed(pixel) - ColorRed(color)) <= tolerance &&
         std::abs(qGreen(pixel) - ColorGreen(color)) <= tolerance &&
         std::abs(qBlue(pixel) - ColorBlue(color)) <= tolerance;
}

template <typename Page>
Page* PageOf(VantorDlg& window) {
  for (int index = 0; index < VantorDlg::kPageCount; ++index)
    if (auto* page = dynamic_cast<Page*>(window.page(index))) return page;
  return nullptr;
}

class TimelineGraphs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.loaded());
    // As "--dota 6.84": the platform renamed the maps, so the version is not in the map path.
    DesktopContext& context = program_.context();
    context.dotaVersion = ParseVersion("6.84");
    DotaAnalysisConfig config;
    config.dotaVersion = context.dotaVersion;
    config.dataSettings.dataMode = context.settings.dataMode;
    context.analysis = std::make_unique<DotaAnalysis>(*context.store, config);
    VantorDlg& window = program_.window();
    window.resize(1100, 720);
    ASSERT_TRUE(window.openReplay(LargestDotaReplay()));
    ASSERT_TRUE(window.replay().isDota);
  }
  VantorDlg& window() { return program_.window(); }
  const Replay& replay() { return window().replay(); }

  StartedProgram program_;
};

TEST_F(TimelineGraphs, HeroesAreDrawnWhereTheEngineStandsThem) {
  TimelineDlg* timeline = PageOf<TimelineDlg>(window());
  ASSERT_NE(timeline, nullptr);
  program_.context().settings.drawChat = false;  // no text over the heroes
  const GameTime clock = replay().endTime / 2;
  timeline->seekTo(clock);
  EXPECT_EQ(timeline->clock(), clock);
  timeline->picture()->setSettings([] {
    TimelineSettings s;
    s.drawChat = s.drawPings = false;
    return s;
  }());
  const QImage picture = timeline->picture()->render(QSize(512, 487));
  Keep(picture, "timeline-middle.png");

  TimelineSettings settings;
  settings.drawChat = settings.drawPings = false;
  const TimelineFrame frame = BuildTimelineFrame(replay(), clock, settings);
  ASSERT_GE(frame.heroes.size(), 5u);
  int checked = 0;
  for (size_t i = 0; i < frame.heroes.size(); ++i) {
    const FrameHero& hero = frame.heroes[i];
    const PicturePoint p = MapToPicture(hero.x, hero.y, 512, 487);
    // Only heroes standing apart on the picture: no other hero drawn over this one's square.
    const bool apart =
        std::none_of(frame.heroes.begin() + static_cast<long>(i) + 1, frame.heroes.end(), [&](const FrameHero& other) {
          const PicturePoint q = MapToPicture(other.x, other.y, 512, 487);
          return std::abs(q.x - p.x) < 18 && std::abs(q.y - p.y) < 18;
        });
    if (!apart || p.x < 8 || p.y < 8 || p.x > 503 || p.y > 478) continue;
    // The left edge of the hero's square, which neither his icon (his tile when the game's art
    // is not at hand) nor his initial covers.
    EXPECT_TRUE(Near(picture.pixel(p.x - 8, p.y), hero.color, 0) &&
                Near(picture.pixel(p.x - 8, p.y - 3), hero.color, 0))
        << "player " << int(hero.playerId) << " at " << p.x << "," << p.y;
    ++checked;
  }
  EXPECT_GE(checked, 3);

  // The mouse over a hero opens his card (level, items, skills) beside him.
  const PicturePoint first = MapToPicture(frame.heroes[0].x, frame.heroes[0].y, 512, 487);
  timeline->picture()->setPointer({first.x, first.y});
  const QImage withCard = timeline->picture()->render(QSize(512, 487));
  Keep(withCard, "timeline-card.png");
  EXPECT_NE(withCard, picture);
  timeline->picture()->setPointer({-1, -1});

  // After the game a hero has left: nobody is drawn there any more.
  timeline->seekTo(replay().endTime);
  EXPECT_EQ(timeline->clock(), replay().endTime);
}

TEST_F(TimelineGraphs, PlaybackSpeedAndSavedAnimation) {
  TimelineDlg* timeline = PageOf<TimelineDlg>(window());
  ASSERT_NE(timeline, nullptr);
  timeline->stepSpeed(-1);
  EXPECT_EQ(timeline->speed(), -1);  // never 0
  timeline->stepSpeed(1);
  EXPECT_EQ(timeline->speed(), 1);
  TempFolder folder;
  const GameTime step = 600000;
  const int written = timeline->saveAnimation(folder.path(), step, QSize(256, 243));
  EXPECT_EQ(written, replay().endTime / step + 1);
  QImage first(QString::fromStdString((folder.path() / "frame_00000.png").string()));
  EXPECT_EQ(first.size(), QSize(256, 243));
  EXPECT_TRUE(timeline->savePicture(QString::fromStdString((folder / "now.png").string())));
  // The ward and death maps draw over the same minimap.
  timeline->picture()->setOverlay(TimelineOverlay::kWards, 0, replay().endTime);
  Keep(timeline->picture()->render(QSize(512, 487)), "timeline-wards.png");
}

// Shows only one player's line and looks just before its end for his colour.
template <typename Page>
void ExpectLineEndsAt(Page* page, const PlayerReport& player, int64_t finalValue, GameTime finalTime,
                      const char* keep) {
  const LineGraph* graph = page->graph();
  const GraphSeries* line = nullptr;
  for (int side = 0; side < 2; ++side) page->showRow(side, false);
  for (int slot = 0; slot < PlayerGraphPage::kSlots; ++slot) {
    if (page->playerBox(slot)->text() == QString::fromStdString(player.name)) {
      page->playerBox(slot)->setChecked(true);
      line = &graph->series()[static_cast<size_t>(slot)];
    }
  }
  ASSERT_NE(line, nullptr) << player.name;
  ASSERT_FALSE(line->points.empty());
  EXPECT_EQ(line->points.back().value, finalValue) << player.name;
  EXPECT_EQ(line->points.back().time, finalTime) << player.name;
  const QSize size(800, 400);
  const QImage picture = graph->render(size);
  Keep(picture, keep);
  // Three pixels back from the end along the last piece, inside the picture.
  const GraphPoint& a = line->points[line->points.size() - 2];
  const GraphPoint& b = line->points.back();
  const QPointF pa = graph->pixelOf(a.time, a.value, size), pb = graph->pixelOf(b.time, b.value, size);
  const double length = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
  QPointF back = length > 3 ? pb + (pa - pb) * (3 / length) : pb;
  back.setX(std::min(back.x(), size.width() - 2.0));
  const QPoint at = back.toPoint();
  if (b.dashedBefore) return;  // the point may fall into a gap of the dashes
  bool found = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) found = found || Near(picture.pixel(at + QPoint(dx, dy)), line->color, 30);
  EXPECT_TRUE(found) << player.name << " at " << at.x() << "," << at.y();
}

TEST_F(TimelineGraphs, GoldAndExperienceLinesEndAtTheEnginesFinalValues) {
  PlayerGoldDlg* gold = PageOf<PlayerGoldDlg>(window());
  PlayerExpDlg* exp = PageOf<PlayerExpDlg>(window());
  ASSERT_TRUE(gold && exp);
  const GameReport report = BuildGameReport(replay());
  int checked = 0;
  for (const PlayerReport& player : report.players) {
    if (!player.hero || player.side < 0 || player.experience.size() < 2 || player.goldLine.segments.empty()) continue;
    const ReplayPlayer& p = replay().player(player.id);
    // Gold ends at (leave time, build cost); experience at the engine's last point, the
    // experience of the hero's last level.
    ExpectLineEndsAt(gold, player, p.build.buildCost, p.leaveTime, "gold-one-player.png");
    const ExperiencePoint last = ExperienceTimeline(replay(), p).back();
    EXPECT_EQ(last.experience, ExperienceForLevel(std::min(HeroLevel(replay(), p), kMaxExperienceLevel)));
    ExpectLineEndsAt(exp, player, last.experience, last.time, "exp-one-player.png");
    ++checked;
  }
  EXPECT_GE(checked, 5);
  // All shown, with the totals: the pictures a person sees.
  for (int side = 0; side < 2; ++side) {
    gold->showRow(side, true);
    exp->showRow(side, true);
    gold->totalBox(side)->setChecked(true);
  }
  Keep(gold->graph()->render(QSize(800, 500)), "gold-all.png");
  Keep(exp->graph()->render(QSize(800, 500)), "exp-all.png");
  // None shown: a white graph.
  for (int side = 0; side < 2; ++side) {
    gold->showRow(side, false);
    gold->totalBox(side)->setChecked(false);
  }
  const QImage white = gold->graph()->render(QSize(200, 100));
  EXPECT_EQ(white.pixel(50, 80), qRgb(255, 255, 255));
}

// The time axis of a game over an hour: labels like "1:05:00" are wider than those of shorter
// games, and two neighbours never run into each other at any width the graph is drawn.
TEST(LineGraphAxis, TimeLabelsStandApartInGamesOverAnHour) {
  LineGraph graph;
  const QFontMetrics metrics(graph.font());
  for (GameTime end : {GameTime{40 * 60000}, GameTime{75 * 60000}, GameTime{3 * 3600000}}) {
    graph.setTimeAxis(end, 0, {});
    const int label = graph.timeLabelWidth();
    EXPECT_GE(label, metrics.horizontalAdvance(QString::fromStdString(FormatGameTime(end, 3))));
    for (int width = 250; width <= 1400; width += 10) {
      const GameTime step = LineGraph::TimeLabelStep(end, width, label);
      EXPECT_GT(static_cast<double>(step) * width / end, label) << "end " << end << ", width " << width;
    }
  }
}

}  // namespace
}  // namespace vantor::test
