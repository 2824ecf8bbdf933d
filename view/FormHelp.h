#pragma once
#include <QString>

// The help page's section for a control of the form (its identifier): the control's own, or
// for one without (an unnamed label, -1), the settings' or the results' by where it lies.
QString FormHelpTopic(int nID, bool bInResults);
