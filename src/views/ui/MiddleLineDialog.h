#pragma once

#include "views/MiddleLine.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QSpinBox;
struct DecodedMeasurement;

// "Middle line": tries other filter parameters on an envelope spectrum. "Create" makes
// the line into the caller's array and calls redraw, so the chart shows it at once;
// changing "Quantity" sets "Skew" to three times it; a negative skew is refused. The
// fields are kept between openings.
class MiddleLineDialog : public QDialog
{
    Q_OBJECT
public:
    MiddleLineDialog(const DecodedMeasurement &m, int parameter, QVector<double> *result, std::function<void()> redraw,
                     QWidget *parent = nullptr);
    ~MiddleLineDialog() override;

    // Reads the fields and makes the line; false (with a message) when a field is wrong.
    bool create();
    // The fields as numbers; nullopt (with a message) when one is not a number or the
    // skew is negative.
    std::optional<MiddleLine::Params> params();

private:
    const DecodedMeasurement &m_measurement;
    int m_parameter;
    QVector<double> *m_result;
    std::function<void()> m_redraw;
    QLineEdit *m_k1, *m_k2, *m_squeeze;
    QSpinBox *m_quantity, *m_skew;
};
