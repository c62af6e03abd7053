#pragma once

#include "reports/FrequencyPointList.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

// "Report settings": the characteristic frequencies of the selected points, per list (FFT
// spectra of A, V, S, envelope spectra) and the bearing-state section, kept in memory until
// "Save the changes" and printed as the summary report.
class FrequencySettingsWindow : public QDialog
{
    Q_OBJECT
public:
    FrequencySettingsWindow(TreeContext &tree, FrequencyPointList points, QWidget *parent = nullptr);

    // Gathers the points of the nodes and shows the window modally; nothing without a point.
    static void open(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes);

    enum Column { Description, Frequency, Active, Harmonics, Subharmonics, Sidebands, Spacing, ColumnCount };
    enum PointColumn { PointName, Rpm, RotationHz, BearingName };

    QTableWidget *pointsTable() const { return m_points; }
    QTableWidget *listTable(int list) const { return m_lists[list]; }
    QTabWidget *tabs() const { return m_tabs; }
    QCheckBox *printBox() const { return m_print; }
    const FrequencyPointList &points() const { return m_data; }
    bool isModified() const { return m_modified; }

    // The commands, for the buttons and the tests.
    bool save();
    void printReport();
    void insertBearingRows(bool allLists);
    void addRow();
    void deleteRow();
    void chooseBearing();
    void clearBearing();
    // Writes value into column of every row of the active list (a column title's click).
    void fillColumn(int column, const QString &value);

    // Exit and closing ask whether to save what was changed (Yes, No, Cancel).
    void reject() override;

private:
    FrequencyPointList::Point *current();
    int activeList() const;
    void loadPoint(int index);
    void showPointRow(int index);
    void showLists();
    void showListRow(int list, int row);
    void pointEdited(int row, int column);
    void listEdited(int list, int row, int column);
    void columnClicked(int column);
    // A row with frequency 0 cannot be stored: false, with the message and the cell shown.
    bool checkFrequencies();
    void setBearingRows(int list);
    void modified();

    TreeContext &m_tree;
    FrequencyPointList m_data;
    int m_current = -1;
    bool m_modified = false;
    bool m_loading = false; // lists being filled or saved
    bool m_editing = false; // a change handler running
    QTableWidget *m_points;
    QTabWidget *m_tabs;
    QTableWidget *m_lists[FrequencySettings::ListCount];
    QCheckBox *m_print;
};
