#pragma once

#include "meas/MeasurementCodes.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QTableWidget;
class TdmData;
class IncrementalSearch;

// "Mask select": the spectrum masks a measurement may use (same data type, parameter,
// frequency range and kind, 1 ... upperLines points), with a preview of the highlighted one.
// Select returns its id, Cancel 0.
class MaskChooser : public QDialog
{
    Q_OBJECT
public:
    struct Filter {
        MeasurementType dataType = MeasurementType::Nothing;
        int parameter = 0;
        int minFrequency = 0;
        int maxFrequency = 0;
        int upperLines = 0;
        bool envelope = false; // masks of envelope spectra, else of linear ones
    };
    // preview gets the highlighted id (0: nothing highlighted or preview off).
    MaskChooser(TdmData &db, const Filter &filter, std::function<void(int)> preview, QWidget *parent = nullptr);
    static int choose(QWidget *parent, TdmData &db, const Filter &filter, std::function<void(int)> preview);

    int currentId() const;
    QTableWidget *table() const { return m_table; }
    // Deletes the highlighted mask after asking; false when nothing was deleted.
    bool deleteCurrent();

private:
    void reload();
    void previewCurrent();

    TdmData &m_db;
    Filter m_filter;
    std::function<void(int)> m_preview;
    QTableWidget *m_table;
    QCheckBox *m_previewOn;
    QLabel *m_search;
    IncrementalSearch *m_incremental;
};
