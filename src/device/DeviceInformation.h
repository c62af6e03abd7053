#pragma once

#include "device/DeviceRecord.h"

#include <QList>
#include <QString>
#include <QVector>

// The figures of the instrument information window: one page per instrument kind with
// its identity and memory, and the page of the current selection. Texts are the ones the
// window shows ("№ 000000042", "4096 Kb", "3.72 V", ...).
struct DeviceInformationPage {
    QString caption;         // "512K", "KRN-401", ...; "Information" for the selection page
    QList<int> numbers;      // instrument numbers shown on the page
    QString notDetectedText; // "512K not detected", ...
    bool found = false;      // false: the "not detected" text covers the fields
    int number = 0;          // the number whose figures are shown

    QString serialNumber; // "№ " and nine digits
    QString memorySize;
    QString memoryFree;
    // Serial analyser only.
    QString usedForData; // not shown by the window
    QString battery;
    QString lithiumBattery;
    QString time;
};

struct DeviceInformationFigures {
    QVector<DeviceInformationPage> pages; // in window order; the selection page among them
    int activePage = 0;                   // index into pages
    // The selection page.
    int paths = 0;
    int points = 0;
    int records = 0;
    QString totalSize; // "384 bytes"

    const DeviceInformationPage *page(const QString &caption) const;
};

// Fills the figures from the device records (indexed by instrument number; missing
// or unfound ones count as not detected) and the numbers of marked routes, points and
// measurements. Among several found instruments the one with the highest number is the
// active page; with none, the "ZMR-VA 20" page.
DeviceInformationFigures deviceInformation(const QVector<DeviceRecord> &records, int markedRoutes, int markedPoints,
                                           int markedMeasurements);
