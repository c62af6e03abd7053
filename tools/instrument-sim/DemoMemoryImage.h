#pragma once

#include <QByteArray>
#include <QDate>

// The memory image the simulator serves when no other is given: two routes of a plant (a
// pump house and a cooling tower) with their route paths, points named as a plant names
// them, and on every point velocity spectra of a running machine (1x, 2x and 3x running
// speed, a bearing tone with sidebands, a noise floor) on three dates two weeks apart up
// to yesterday, and a temperature; a speed reading on each route's first point.
QByteArray demoMemoryImage(const QDate &today = QDate::currentDate());
