#pragma once

// Which database a module or a tree holds. The values index the per-role arrays of the
// main window and are what the database checks compare; role 1 (the templates) has no
// tree of its own.
enum DatabaseRole : int {
    NoRole = -1,
    WorkingRole = 0,
    TemplatesRole = 1,
    AdditionalRole = 2,
    DeviceRole = 3,
};
