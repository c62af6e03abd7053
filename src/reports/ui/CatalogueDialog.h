#pragma once

#include "reports/SpectrumCatalogueReport.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QRadioButton;
class QSpinBox;

// The spectrum catalogue's dialog: what to draw, which types, the page layout, and
// "OK" (make the catalogue and close), "Generate" (make it and come back) or "Cancel".
class CatalogueDialog : public QDialog
{
    Q_OBJECT
public:
    enum Result { Cancelled = 0, Ok = 1, Generate = 2 };

    CatalogueDialog(const QVector<MeasurementType> &types, const SpectrumCatalogueReport::Options &options,
                    QWidget *parent = nullptr);
    SpectrumCatalogueReport::Options options() const;
    // "Initial settings": masks on, decibels off, name only off, properties on, linear
    // masks on, coloured on.
    void initialSettings();

private:
    QVector<MeasurementType> m_types;
    QCheckBox *m_masks, *m_decibels, *m_properties, *m_linearMasks, *m_coloured, *m_nameOnly;
    QListWidget *m_typeList;
    QRadioButton *m_album, *m_book;
    QSpinBox *m_columns;
};
