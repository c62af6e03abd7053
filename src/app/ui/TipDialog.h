#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QTranslator;

// The day tip. Tips come from the translation file TIPS.SIL (a Qt .qm file) in the working
// directory: "TIPCOUNT" gives their number, "TIP_1", "TIP_2"... their texts (context
// "Tips"). The built-in table has no tips, so without that file nothing is shown.
class TipDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TipDialog(QWidget *parent = nullptr);
    ~TipDialog() override;

    // The start-up entry: shows the window when there are tips; writes CurrentTip and
    // ShowTipAtStartup back in every case.
    static void showAtStartup(QWidget *parent);

    int count() const { return m_tips.size(); }
    int current() const { return m_current; }
    void setCurrent(int tip);
    void next();
    void prior();
    QString tipText() const;
    QCheckBox *showAtStartupBox() const { return m_showBox; }
    // Writes the settings as closing the window does.
    void storeSettings();

private:
    QStringList m_tips;
    int m_current = 1;
    QLabel *m_text;
    QCheckBox *m_showBox;
};
