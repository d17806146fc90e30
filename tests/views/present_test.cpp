#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QUrl>

#include "app/report_preferences.h"
#include "export/ext_presets.h"
#include "export/fixed_report.h"
#include "export/template_tree.h"
#include "views/replay/present/new_present_dlg.h"
#include "views/replay/present/present_dlg.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

template <class Page>
Page* FindPage(VantorDlg& window) {
  for (int i = 0; i < VantorDlg::kPageCount; ++i)
    if (auto* page = dynamic_cast<Page*>(window.page(i))) return page;
  return nullptr;
}

// The program with the demo game (DotA 6.60b) open.
class PresentPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.loaded());
    ASSERT_TRUE(window().openReplay(EnvPath("VANTOR_DEMO")));
    ASSERT_TRUE(window().report().isDota);
    present_ = FindPage<PresentDlg>(window());
    templates_ = FindPage<NewPresentDlg>(window());
    ASSERT_TRUE(present_ && templates_);
    present_->previewer.openInBrowser = [this](const QUrl& url) {
      opened_ << url;
      return true;
    };
    templates_->previewer.openInBrowser = present_->previewer.openInBrowser;
  }
  VantorDlg& window() { return program_.window(); }
  DesktopContext& context() { return program_.context(); }
  const DotaCommonData& common() { return *context().store->common(); }

  StartedProgram program_;
  PresentDlg* present_ = nullptr;
  NewPresentDlg* templates_ = nullptr;
  QList<QUrl> opened_;
};

// The output box holds the engine's report for the options set on the page: each built-in preset
// and the plain text format with two detailed reports and a comment.
TEST_F(PresentPages, OutputIsTheEnginesReportForTheOptionsSet) {
  struct Case {
    uint32_t value, extra;
    std::vector<int> detailed;
    std::string comment;
  };
  const std::vector<Preset>& builtin = BuiltinPresets();
  const std::vector<Case> cases = {
      {builtin[0].value, builtin[0].extra, {}, ""},
      {builtin[1].value, builtin[1].extra, {}, ""},
      {builtin[2].value, builtin[2].extra, {0, 7}, "<b>gg</b> wp"},
      {WithFormat(kOptPlayerList | kOptSkillBuild | kOptSkillTime | kOptItemBuild | kOptItemCost, ReportFormat::kText),
       kExtraGameMode,
       {1, 5},
       "good game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    present_->applyValue(c.value, c.extra);
    for (int box = 0; box < 10; ++box) present_->playerBox(box)->setChecked(false);
    ReportRequest expected;
    expected.value = c.value;
    expected.extra = c.extra;
    for (int box : c.detailed) {
      ASSERT_TRUE(present_->playerBox(box)->isEnabled());
      present_->playerBox(box)->setChecked(true);
      expected.detailed[static_cast<size_t>(box)] = true;
    }
    present_->commentBox()->setPlainText(QString::fromStdString(c.comment));
    expected.comment = c.comment;
    std::string report = GenerateReport(&window().report(), common(),
                                        ReportSettingsOf(context().settings, window().logicalDpiY()), expected);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(present_->output().toStdString(), report);
  }
}

// The boxes follow the engine's enabling rules as the options change.
TEST_F(PresentPages, OptionBoxesFollowTheEnginesEnablingRules) {
  const uint32_t values[] = {
      WithFormat(kOptItemBuild, ReportFormat::kText),
      WithFormat(kOptIcons | kOptSkillBuild, ReportFormat::kBbCode),
      WithFormat(kOptPlayerList, ReportFormat::kHtml),
      WithFormat(0, ReportFormat::kScript),
  };
  for (uint32_t value : values) {
    SCOPED_TRACE(value);
    present_->applyValue(value, kExtraGameMode);
    PresetControls c = EnabledControls(value, present_->presetBox()->currentText().toStdString(), {});
    EXPECT_EQ(present_->optionBox(1)->isEnabled(), c.options);
    EXPECT_EQ(present_->optionBox(0)->isEnabled(), c.icons);
    EXPECT_EQ(present_->optionBox(13)->isEnabled(), c.colored);
    EXPECT_EQ(present_->iconSetBox()->isEnabled(), c.iconSet);
    EXPECT_EQ(present_->optionBox(24)->isEnabled(), c.skillTime);
    EXPECT_EQ(present_->optionBox(26)->isEnabled(), c.itemTime);
    EXPECT_EQ(present_->optionBox(27)->isEnabled(), c.itemCost);
    EXPECT_EQ(present_->optionBox(15)->isEnabled(), c.playerColumns);
  }
  // Ticking "Skill build" by hand enables "Skill time" at once.
  present_->applyValue(WithFormat(0, ReportFormat::kText), 0);
  EXPECT_FALSE(present_->optionBox(24)->isEnabled());
  present_->optionBox(23)->setChecked(true);
  EXPECT_TRUE(present_->optionBox(24)->isEnabled());
}

// Picking a preset and changing an option shows "Custom" and stores the options; a preset saved
// under a new name is selected again when the page is opened anew, and deleting it leaves no
// keys behind.
TEST_F(PresentPages, PresetsAreSavedChosenAndDeletedThroughTheSettings) {
  QStringList questions;
  present_->confirm = [&](const QString& text) {
    questions << text;
    return true;
  };
  present_->presetBox()->setCurrentIndex(1);
  emit present_->presetBox()->activated(1);
  EXPECT_EQ(present_->presetBox()->currentText(), "Forum replay");
  EXPECT_FALSE(present_->saveButton()->isEnabled());
  present_->iconSetBox()->setCurrentIndex(0);  // "None"
  EXPECT_EQ(present_->presetBox()->currentText(), "Custom");
  EXPECT_EQ(static_cast<uint32_t>(context().settings.curPreset), present_->value());

  present_->presetBox()->setEditText("Mine");
  present_->savePreset();
  present_->savePreset();  // the second time asks to overwrite and keeps one preset
  EXPECT_EQ(questions, QStringList{"Do you want to overwrite this preset?"});
  ASSERT_EQ(context().settings.presets.size(), 1u);
  EXPECT_EQ(context().settings.presets[0].name, "Mine");
  EXPECT_EQ(static_cast<uint32_t>(context().settings.presets[0].extra), kExtraGameMode);

  PresentDlg reopened;
  ShownGame shown{window().replay(), window().report(), EnvPath("VANTOR_DEMO"), context()};
  reopened.showGame(&shown);
  EXPECT_EQ(reopened.presetBox()->currentText(), "Mine");
  EXPECT_EQ(reopened.iconSetBox()->currentIndex(), 0);
  EXPECT_TRUE(reopened.deleteButton()->isEnabled());

  reopened.confirm = present_->confirm;
  reopened.deletePreset();
  EXPECT_EQ(reopened.presetBox()->currentText(), "Custom");
  EXPECT_TRUE(context().settings.presets.empty());
  EXPECT_EQ(context().config.Find("preset0Name"), nullptr);
}

// The preview is the engine's preview page, each time in a new file with a random name that only
// the user can read.
TEST_F(PresentPages, PreviewWritesAPrivateFileAndOpensIt) {
  present_->applyValue(BuiltinPresets()[2].value, BuiltinPresets()[2].extra);
  QString first = present_->preview();
  QString second = present_->preview();
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  EXPECT_NE(first, second);
  ASSERT_EQ(opened_.size(), 2);
  EXPECT_EQ(opened_[0], QUrl::fromLocalFile(first));
  struct stat info {};
  ASSERT_EQ(stat(first.toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
  std::ifstream in(first.toStdString(), std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReportRequest request;
  request.value = BuiltinPresets()[2].value;
  request.extra = BuiltinPresets()[2].extra;
  EXPECT_EQ(page, PreviewPage(&window().report(), common(),
                              ReportSettingsOf(context().settings, window().logicalDpiY()), request, &context().icons));
}

std::string RunOnGame(VantorDlg& window, DesktopContext& context, const std::string& text) {
  auto engine = BuildTemplateTree(window.replay(), window.report(), *context.store->common(),
                                  ReportSettingsOf(context.settings, window.logicalDpiY()));
  return QString::fromStdString(RunTemplate(*engine, text).text).replace("\r\n", "\n").toStdString();
}

// The template page shows the engine's run of the chosen template, and the language's error
// messages exactly.
TEST_F(PresentPages, TemplateOutputIsTheEnginesRun) {
  templates_->selectTemplate(1);
  std::string builtin = LoadBuiltinTemplate(context().archive, 2).value();
  EXPECT_EQ(templates_->editor()->toPlainText().toStdString(),
            QString::fromStdString(builtin).replace("\r\n", "\n").toStdString());
  std::string expected = RunOnGame(window(), context(), builtin);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(templates_->output().toStdString(), expected);
  EXPECT_FALSE(templates_->saveButton()->isEnabled());

  templates_->editor()->setPlainText("{for:game}\n");
  templates_->update();
  EXPECT_EQ(templates_->output().toStdString(), kErrorListExpected);
}

// User templates: "Save as new" writes the editor's text with CR LF line ends; deleting the first
// of two moves the second into its place; the preview shows the output as text, so markup in it
// (the user's or a player's) is not run by the browser.
TEST_F(PresentPages, UserTemplatesAreKeptInTheDataFolder) {
  templates_->editor()->setPlainText("<script>{game:map:version}</script>\nline two");
  templates_->saveAsNewTemplate();
  EXPECT_EQ(context().settings.numExtPresets, 1);
  EXPECT_EQ(templates_->templateBox()->currentText(), "Preset 1");
  EXPECT_TRUE(templates_->deleteButton()->isEnabled());
  std::ifstream in(UserTemplatePath(context().folder.path(), 1), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, "<script>{game:map:version}</script>\r\nline two");

  QString page = templates_->preview();
  ASSERT_FALSE(page.isEmpty());
  std::ifstream pageIn(page.toStdString(), std::ios::binary);
  std::string html((std::istreambuf_iterator<char>(pageIn)), std::istreambuf_iterator<char>());
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);

  templates_->editor()->setPlainText("second");
  templates_->saveAsNewTemplate();
  EXPECT_EQ(context().settings.numExtPresets, 2);
  templates_->selectTemplate(2);  // "Preset 1"
  QStringList questions;
  templates_->confirm = [&](const QString& text) {
    questions << text;
    return true;
  };
  templates_->deleteTemplate();
  EXPECT_EQ(questions, QStringList{"Are you sure you want to delete Preset 1?"});
  EXPECT_EQ(context().settings.numExtPresets, 1);
  EXPECT_EQ(templates_->templateBox()->count(), 3);
  EXPECT_EQ(templates_->templateBox()->currentText(), "Preset 1");
  EXPECT_EQ(templates_->editor()->toPlainText(), "second\n");  // every loaded line ends in a line break
}

}  // namespace
}  // namespace vantor::test
