#pragma once

#include "device/DeviceInformation.h"

#include <QDialog>

class QTabWidget;

// "Information": one page per instrument kind with its identity and memory figures, or its
// "not detected" text, and the page of the current selection. The figures come from
// deviceInformation; the window only shows them.
class DeviceInfoWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceInfoWindow(const DeviceInformationFigures &figures, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }

private:
    QTabWidget *m_pages;
};
