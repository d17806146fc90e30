#pragma once
// The report and chat settings (export/report_settings.h) taken from the settings values: the
// one place where the stored chat font, colours and switches become what the chat log reads.

#include "app/settings_values.h"
#include "export/report_settings.h"

namespace vantor {

// screenDpi: the vertical resolution the stored chat font height was chosen on (the screen's).
ReportSettings ReportSettingsOf(const SettingsValues& values, int screenDpi);

}  // namespace vantor
