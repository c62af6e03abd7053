#pragma once

#include <QByteArray>
#include <QDate>

// The memory image the simulator serves when no other is given: two routes of a small
// pump house with their route paths, points named as a plant names them, and on every
// point velocity spectra of a running machine (1x and 2x running speed, a bearing tone
// with sidebands, a noise floor) on three dates, a temperature and a speed reading.
// The measurement dates are the days before today.
QByteArray demoMemoryImage(const QDate &today = QDate::currentDate());
