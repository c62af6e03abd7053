#pragma once

#include "filters/TreeFilter.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;

// One level's page of the "Filter conditions" dialog: the common, name, creation-date and
// deleted groups, the range of a child level, and for measurements the template, record
// type, parameter and state groups. Changing a control switches its group and the page on.
class LevelFilterPage : public QWidget
{
    Q_OBJECT
public:
    LevelFilterPage(int level, QWidget *parent = nullptr);

    // Shows a level filter of a filter anchored at anchorLevel; the lists offer the
    // filter's choices beside the values already chosen.
    void load(const LevelFilter &filter, int anchorLevel, const QStringList &carrierChoices,
              const QStringList &pointChoices);
    void store(LevelFilter &filter) const;

    int level() const { return m_level; }

Q_SIGNALS:
    // The user changed a control.
    void touched();

private:
    QGroupBox *group(const QString &title, const char *name);
    QCheckBox *check(const QString &text, const char *name);
    QListWidget *checkList(const char *name, const QStringList &items, int columns);
    void watch(QWidget *control, QCheckBox *groupActive);
    void changed(QCheckBox *groupActive);
    static void setBits(QListWidget *list, int bits);
    static int bits(const QListWidget *list);
    static void setValues(QListWidget *list, QStringList offered, const QStringList &chosen);
    static QStringList values(const QListWidget *list);

    int m_level;
    bool m_loading = false;
    QCheckBox *m_active;
    QLineEdit *m_name;
    QCheckBox *m_nameOn;
    QComboBox *m_nameCompare;
    QDateEdit *m_date1, *m_date2;
    QCheckBox *m_dateOn, *m_dateNot;
    QComboBox *m_dateCompare;
    QCheckBox *m_deletedOn, *m_deletedMark;
    QComboBox *m_range = nullptr;
    // Measurements.
    QCheckBox *m_templateOn = nullptr, *m_templateFlag = nullptr;
    QCheckBox *m_typesOn = nullptr;
    QListWidget *m_types = nullptr;
    QCheckBox *m_paramsOn = nullptr;
    QCheckBox *m_integratorOn = nullptr, *m_quantityOn = nullptr, *m_carrierOn = nullptr, *m_pointsOn = nullptr,
              *m_triggerOn = nullptr;
    QListWidget *m_integrator = nullptr, *m_quantity = nullptr, *m_carriers = nullptr, *m_points = nullptr,
                *m_trigger = nullptr;
    QCheckBox *m_alarmsOn = nullptr;
    QListWidget *m_alarms = nullptr;
    QVector<int> m_typeCodes;
};
