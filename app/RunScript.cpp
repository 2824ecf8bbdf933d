// Placeholder until batch runs land.
#include "app/QuorvexApp.h"

#include "platform/MessageService.h"

int CQuorvexApp::RunScript(const QString& strName)
{
    Messages().Show("Scripts cannot be run yet: " + strName.toStdString(), MessageIcon::Stop);
    return 1;
}
