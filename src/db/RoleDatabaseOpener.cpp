#include "db/RoleDatabaseOpener.h"

#include "base/Language.h"
#include "db/DatabaseRole.h"
#include "db/TdmData.h"

#include <QDir>

bool RoleDatabaseOpener::qualifies() const
{
    return m_role == DeviceRole
           || (m_module.IsUsableDatabase(m_folder, m_role) && !m_module.NeedsUpgrade(m_folder, m_role));
}

void RoleDatabaseOpener::prepare(bool rebuild)
{
    if (m_role != DeviceRole)
        return;
    QDir().mkdir(QDir::cleanPath(m_folder));
    if (!rebuild)
        return;
    m_module.CloseTables();
    m_module.CreateFromTemplate(m_folder, Language::instance().active(), true);
    m_module.SetDataFolder(m_folder);
}

bool RoleDatabaseOpener::open() { return m_module.TablesOpen() || m_module.OpenTablesChecked(); }
