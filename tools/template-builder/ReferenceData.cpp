/*
 * Builds the reference level types of a template database in English or Russian. bearingTypes
 * makes one row per entry of kBearings, with its three dBm thresholds, fixed dBc thresholds and
 * the shared bearing and lubrication texts. defectTypes makes one row per entry of kDefects, with
 * its formula lines, its own four texts and dBm thresholds derived from the harmonics its lines
 * sum. Defect ids continue after the bearing ids, while ltype counts up from 0 for bearings and
 * down from -1 for defects, so the two lists share neither value. All text comes from static
 * tables, so every call builds equal rows.
 */
#include "ReferenceData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ReferenceData {

namespace {

// The table texts hold Cyrillic, so they are converted from UTF-8. The formulas are plain ASCII
// and go through fromLatin1 where they are used.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// One bearing kind: its English and Russian names and three dBm thresholds, copied in order to
// LevelType::dbm. Kinds with equal thresholds still get rows of their own.
struct BearingKind {
    const char *en;
    const char *ru;
    double dbm[3];
};

// Thresholds in dBm follow the usual shock-pulse practice: roller and needle bearings
// and the heavily loaded railway bearings run a few decibels higher than ball bearings.
const BearingKind kBearings[] = {
    {"Default bearing", "Подшипник по умолчанию", {15, 30, 40}},
    {"Deep groove ball bearing", "Шариковый радиальный", {15, 30, 40}},
    {"Angular contact ball bearing", "Шариковый радиально-упорный", {15, 30, 40}},
    {"Self-aligning ball bearing", "Шариковый сферический", {15, 30, 40}},
    {"Cylindrical roller bearing", "Роликовый с цилиндрическими роликами", {18, 33, 43}},
    {"Tapered roller bearing", "Роликовый конический", {18, 33, 43}},
    {"Spherical roller bearing", "Роликовый сферический", {18, 33, 43}},
    {"Needle roller bearing", "Игольчатый", {20, 35, 45}},
    {"Thrust ball bearing", "Шариковый упорный", {15, 30, 40}},
    {"Thrust roller bearing", "Роликовый упорный", {18, 33, 43}},
    {"Axle box bearing", "Буксовый подшипник", {20, 35, 45}},
    {"Traction motor bearing", "Подшипник тягового двигателя", {18, 33, 43}},
};

// The texts of the bearing-state report (the bearing text, then the lubrication text
// that follows it directly, hence the leading blanks).
const char *const kBearingTextsEn[4] = {"Good state of bearing.", "The generation of defects of bearing.",
                                        "Significant defects.", "Strong defects of bearing. The Risk of damage."};
// Indexed in step with the English table. bearingTypes picks entry i of one table or the other by
// language, so both must keep the same four states in the same order.
const char *const kBearingTextsRu[4] = {"Хорошее состояние подшипника.", "Зарождение дефектов подшипника.",
                                        "Значительные дефекты.", "Сильные дефекты подшипника. Риск разрушения."};
// The fourth entry is empty, so dbcText[3] of every bearing type gets no text, unlike dbmText[3].
const char *const kLubricationTextsEn[4] = {" Good state of lubrication.",
                                            " Satisfactory condition of lubrication. Partial additive of lubrication.",
                                            " Lubrication is absent or hard. Full change of lubrication.", ""};
// Same order as the English lubrication texts, including the empty fourth entry.
const char *const kLubricationTextsRu[4] = {" Хорошее состояние смазки.",
                                            " Удовлетворительное состояние смазки. Частичное добавление смазки.",
                                            " Смазка отсутствует или загустела. Полная замена смазки.", ""};

// A spectral line a defect reads: its names in both languages, a formula over bracketed frequency
// names such as [Fvr] or [Fin], and how many harmonics of it are summed. The harmonics go both
// into the stored FormulaLine and into the count that defectTypes passes to threshold.
struct Line {
    const char *en;
    const char *ru;
    const char *formula;
    int harmonics;
};

// A defect type: its names, the lines it reads and four report texts per language, ordered from no
// sign to severe and copied to dbmText in order. The lines are a vector because a defect may read
// several, such as a tone and its two sidebands.
struct Defect {
    const char *en;
    const char *ru;
    std::vector<Line> lines;
    const char *textEn[4];
    const char *textRu[4];
};

// Lines used by the first two defects below. kTwoShaft's formula "2*[Fvr]" is one of the two that
// make a defect a shaft-tone type in defectTypes; kTwoOuter's formula is not.
const Line kTwoShaft {"2 x shaft", "2 x частота вала", "2*[Fvr]", 1};
const Line kTwoOuter {"2 x outer race", "2 x наружное кольцо", "2*[Fout]", 2};

// The defect types in the order of their ids, starting at 13 after the twelve bearing kinds. The
// harmonics summed per defect run from 1, as in outer ring wear, to 5, as in rolling element
// spalls (3 + 1 + 1), and this total sets the computed thresholds.
const Defect kDefects[] = {
    {"Misalignment or uneven preload (2 x shaft)",
     "Расцентровка или неравномерный натяг (2 x вал)",
     {kTwoShaft},
     {"No sign of misalignment or uneven preload. Continue routine monitoring.",
      "Signs of shaft misalignment (in a velocity spectrum) or of uneven radial preload (in an envelope "
      "spectrum). Check the coupling alignment and the fits; shorten the interval between measurements.",
      "Pronounced misalignment or uneven preload. Plan the realignment of the coupling and the check of the "
      "shaft and housing fits at the next stop.",
      "Severe misalignment or uneven preload: risk of overheating and seizure. Stop the machine, realign it and "
      "correct the fits."},
     {"Признаков расцентровки или неравномерного натяга нет. Контроль в обычном порядке.",
      "Признаки расцентровки валов (в спектре виброскорости) или неравномерного радиального натяга (в спектре "
      "огибающей). Проверьте центровку муфты и посадки; сократите интервал между измерениями.",
      "Выраженная расцентровка или неравномерный натяг. Запланируйте центровку и проверку посадок на валу и в "
      "корпусе при ближайшей остановке.",
      "Сильная расцентровка или неравномерный натяг: опасность перегрева и заклинивания. Остановите машину, "
      "отцентруйте её и исправьте посадки."}},
    {"Outer ring misalignment",
     "Перекос наружного кольца",
     {kTwoOuter},
     {"No sign of outer ring misalignment. Continue routine monitoring.",
      "Slight misalignment of the outer ring. Check the housing alignment and the mounting; measure more often.",
      "Marked misalignment of the outer ring. Plan the realignment of the housing and the bearing replacement.",
      "Severe misalignment of the outer ring. Stop the machine, realign the housing and replace the bearing."},
     {"Признаков перекоса наружного кольца нет. Контроль в обычном порядке.",
      "Небольшой перекос наружного кольца. Проверьте соосность корпуса и монтаж; измеряйте чаще.",
      "Заметный перекос наружного кольца. Запланируйте выверку корпуса и замену подшипника.",
      "Сильный перекос наружного кольца. Остановите машину, выверьте корпус и замените подшипник."}},
    {"Imbalance or inner ring turning (1 x shaft)",
     "Дисбаланс или проворот кольца на валу (1 x вал)",
     {{"shaft", "частота вала", "[Fvr]", 1}},
     {"No sign of imbalance or of the inner ring turning. Continue routine monitoring.",
      "Signs of imbalance (in a velocity spectrum) or of the inner ring creeping on the shaft (in an envelope "
      "spectrum). Check the rotor's balance and the shaft fit; measure more often.",
      "Marked imbalance or the inner ring slips on the shaft. Plan the balancing, or the repair of the journal "
      "and the bearing replacement.",
      "Severe imbalance or the inner ring turns on the shaft. Stop the machine; balance the rotor or restore the "
      "fit and replace the bearing."},
     {"Признаков дисбаланса или проворота внутреннего кольца нет. Контроль в обычном порядке.",
      "Признаки дисбаланса (в спектре виброскорости) или проскальзывания внутреннего кольца на валу (в спектре "
      "огибающей). Проверьте балансировку ротора и посадку на валу; измеряйте чаще.",
      "Заметный дисбаланс или проворот внутреннего кольца на валу. Запланируйте балансировку или ремонт шейки "
      "вала и замену подшипника.",
      "Сильный дисбаланс или проворот внутреннего кольца. Остановите машину; отбалансируйте ротор или "
      "восстановите посадку и замените подшипник."}},
    {"Outer ring wear",
     "Износ наружного кольца",
     {{"outer race", "наружное кольцо", "[Fout]", 1}},
     {"No outer ring wear detected. Continue routine monitoring.",
      "Initial wear of the outer raceway. Check the lubrication; measure more often.",
      "Developed wear of the outer raceway. Plan the bearing replacement.",
      "Heavy wear of the outer raceway. Replace the bearing now."},
     {"Износа наружного кольца не обнаружено. Контроль в обычном порядке.",
      "Начальный износ дорожки наружного кольца. Проверьте смазку; измеряйте чаще.",
      "Развитый износ дорожки наружного кольца. Запланируйте замену подшипника.",
      "Сильный износ дорожки наружного кольца. Замените подшипник немедленно."}},
    {"Outer ring spalls and cracks",
     "Раковины и трещины на наружном кольце",
     {{"outer race", "наружное кольцо", "[Fout]", 4}},
     {"No spalls or cracks on the outer ring. Continue routine monitoring.",
      "Early spalling of the outer raceway. Check the lubrication; measure more often.",
      "Spalls on the outer raceway. Plan the bearing replacement at the nearest stop.",
      "Extensive spalling or a crack in the outer ring. Replace the bearing now."},
     {"Раковин и трещин на наружном кольце нет. Контроль в обычном порядке.",
      "Начальное выкрашивание дорожки наружного кольца. Проверьте смазку; измеряйте чаще.",
      "Раковины на дорожке наружного кольца. Запланируйте замену подшипника при ближайшей остановке.",
      "Обширное выкрашивание или трещина наружного кольца. Замените подшипник немедленно."}},
    {"Inner ring wear",
     "Износ внутреннего кольца",
     {{"inner race", "внутреннее кольцо", "[Fin]", 1}},
     {"No inner ring wear detected. Continue routine monitoring.",
      "Initial wear of the inner raceway. Check the lubrication; measure more often.",
      "Developed wear of the inner raceway. Plan the bearing replacement.",
      "Heavy wear of the inner raceway. Replace the bearing now."},
     {"Износа внутреннего кольца не обнаружено. Контроль в обычном порядке.",
      "Начальный износ дорожки внутреннего кольца. Проверьте смазку; измеряйте чаще.",
      "Развитый износ дорожки внутреннего кольца. Запланируйте замену подшипника.",
      "Сильный износ дорожки внутреннего кольца. Замените подшипник немедленно."}},
    {"Inner ring spalls and cracks",
     "Раковины и трещины на внутреннем кольце",
     {{"inner race", "внутреннее кольцо", "[Fin]", 3},
      {"lower sideband", "нижняя боковая", "[Fin]-[Fvr]", 1},
      {"upper sideband", "верхняя боковая", "[Fin]+[Fvr]", 1}},
     {"No spalls or cracks on the inner ring. Continue routine monitoring.",
      "Early spalling of the inner raceway. Check the lubrication; measure more often.",
      "Spalls on the inner raceway. Plan the bearing replacement at the nearest stop.",
      "Extensive spalling or a crack in the inner ring. Replace the bearing now."},
     {"Раковин и трещин на внутреннем кольце нет. Контроль в обычном порядке.",
      "Начальное выкрашивание дорожки внутреннего кольца. Проверьте смазку; измеряйте чаще.",
      "Раковины на дорожке внутреннего кольца. Запланируйте замену подшипника при ближайшей остановке.",
      "Обширное выкрашивание или трещина внутреннего кольца. Замените подшипник немедленно."}},
    {"Rolling elements and cage wear",
     "Износ тел качения и сепаратора",
     {{"cage", "сепаратор", "[Fsep]", 1}, {"shaft minus cage", "вал минус сепаратор", "[Fvr]-[Fsep]", 1}},
     {"No wear of the rolling elements or the cage. Continue routine monitoring.",
      "Initial wear of the rolling elements and the cage. Check the lubrication; measure more often.",
      "Developed wear of the rolling elements and the cage. Plan the bearing replacement.",
      "Heavy wear of the rolling elements and the cage. Replace the bearing now."},
     {"Износа тел качения и сепаратора нет. Контроль в обычном порядке.",
      "Начальный износ тел качения и сепаратора. Проверьте смазку; измеряйте чаще.",
      "Развитый износ тел качения и сепаратора. Запланируйте замену подшипника.",
      "Сильный износ тел качения и сепаратора. Замените подшипник немедленно."}},
    {"Rolling element spalls and chips",
     "Раковины и сколы на телах качения",
     {{"2 x ball spin", "2 x тела качения", "2*[Fball]", 3},
      {"lower sideband", "нижняя боковая", "2*[Fball]-[Fsep]", 1},
      {"upper sideband", "верхняя боковая", "2*[Fball]+[Fsep]", 1}},
     {"No spalls or chips on the rolling elements. Continue routine monitoring.",
      "Early damage of the rolling elements. Check the lubrication; measure more often.",
      "Spalls or chips on the rolling elements. Plan the bearing replacement at the nearest stop.",
      "Severe damage of the rolling elements. Replace the bearing now."},
     {"Раковин и сколов на телах качения нет. Контроль в обычном порядке.",
      "Начальные повреждения тел качения. Проверьте смазку; измеряйте чаще.",
      "Раковины или сколы на телах качения. Запланируйте замену подшипника при ближайшей остановке.",
      "Сильные повреждения тел качения. Замените подшипник немедленно."}},
    {"Cage fracture",
     "Разрушение сепаратора",
     {{"cage", "сепаратор", "[Fsep]", 1}},
     {"No cage defect detected. Continue routine monitoring.",
      "The cage begins to wear or work loose. Check the lubrication; measure more often.",
      "The cage is damaged. Plan the bearing replacement soon.",
      "The cage is probably broken: risk of seizure. Stop the machine and replace the bearing."},
     {"Дефектов сепаратора не обнаружено. Контроль в обычном порядке.",
      "Начинается износ или ослабление сепаратора. Проверьте смазку; измеряйте чаще.",
      "Сепаратор повреждён. Запланируйте замену подшипника в ближайшее время.",
      "Вероятно разрушение сепаратора: опасность заклинивания. Остановите машину и замените подшипник."}},
    {"Mechanical looseness",
     "Механическое ослабление",
     {{"half shaft", "0.5 x частота вала", "0.5*[Fvr]", 1}, {"1.5 x shaft", "1.5 x частота вала", "1.5*[Fvr]", 1}},
     {"No mechanical looseness. Continue routine monitoring.",
      "Slight looseness. Check the fastening of the bearing housing and the foundation bolts.",
      "Marked looseness. Tighten the fastenings and check the bearing fits at the next stop.",
      "Severe looseness. Stop the machine and restore the fastenings and the bearing fits."},
     {"Механического ослабления нет. Контроль в обычном порядке.",
      "Небольшое ослабление. Проверьте крепление корпуса подшипника и фундаментных болтов.",
      "Заметное ослабление. Подтяните крепления и проверьте посадки подшипника при ближайшей остановке.",
      "Сильное ослабление. Остановите машину, восстановите крепления и посадки подшипника."}},
};

// The thresholds of a defect type. Its level is the root of the sum of squares of the line
// levels at every harmonic it sums (n of them), so noise alone gives about kNoiseLine
// sqrt(n): each threshold is the fault's own share (kFaultShare, the level of one line
// standing that far above the background) added in power to that noise sum, rounded to
// whole numbers. See docs/DIAGNOSIS.md.
constexpr double kNoiseLine = 6;
// The fault's own level at each of the three thresholds, used as the share term of threshold. With
// one harmonic this gives round(sqrt(36 + 100)) = 12, round(sqrt(36 + 625)) = 26 and round(sqrt(36
// + 2025)) = 45.
constexpr double kFaultShare[3] = {10, 25, 45};

// The running speed and twice it stand high above the noise on every running machine (the
// rest of imbalance and misalignment, the runout in an envelope spectrum): the types that
// read only them speak once the line stands some 40, 60 and 150 times above the background
// (the level of one line tops out near 90 as the middle line rises under a strong tone).
constexpr double kShaftToneThresholds[3] = {68, 74, 85};

double threshold(int harmonics, double share)
{
    return std::round(std::sqrt(harmonics * kNoiseLine * kNoiseLine + share * share));
}

} // namespace

// Returns one row per kBearings entry in table order, with ids from 1 and ltype from 0.
QVector<LevelType> bearingTypes(Language language)
{
    const bool ru = language == Language::Russian;
    QVector<LevelType> rows;
    int id = 1;
    int ltype = 0;
    for (const BearingKind &b : kBearings) {
        // Brace-initialised, so members not set below start value-initialised; the lines list
        // stays empty for bearing types.
        LevelType t {};
        t.id = id++;
        t.ltype = ltype++;
        t.name = s(ru ? b.ru : b.en);
        // Only three thresholds are copied, while the text arrays below have four entries each.
        for (int i = 0; i < 3; ++i)
            t.dbm[i] = b.dbm[i];
        // Every bearing kind gets the same dBc thresholds of 10, 25 and 35, and hasDbc marks them
        // as present, unlike defect types.
        t.dbc[0] = 10;
        t.dbc[1] = 25;
        t.dbc[2] = 35;
        t.hasDbc = true;
        // Entry i of the bearing texts and entry i of the lubrication texts go to the same index,
        // so the fourth state pairs with the empty lubrication text.
        for (int i = 0; i < 4; ++i) {
            t.dbmText[i] = s(ru ? kBearingTextsRu[i] : kBearingTextsEn[i]);
            t.dbcText[i] = s(ru ? kLubricationTextsRu[i] : kLubricationTextsEn[i]);
        }
        rows << t;
    }
    return rows;
}

// Returns one row per kDefects entry. The ids run after the last bearing id, 13 to 23 for twelve
// kinds and eleven defects, and ltype falls from -1 to -11.
QVector<LevelType> defectTypes(Language language)
{
    const bool ru = language == Language::Russian;
    QVector<LevelType> rows;
    // Taken from the size of the bearing table, so adding a bearing kind shifts every defect id by
    // one.
    int id = int(std::size(kBearings)) + 1;
    int ltype = -1;
    for (const Defect &d : kDefects) {
        LevelType t {};
        t.id = id++;
        t.ltype = ltype--;
        t.name = s(ru ? d.ru : d.en);
        // The total over all lines is the n passed to threshold; for inner ring spalls it is 3 + 1
        // + 1 = 5.
        int harmonics = 0;
        for (const Line &l : d.lines)
            harmonics += l.harmonics;
        // True only when every line reads exactly the shaft frequency or twice it. That holds for
        // misalignment (2*[Fvr]) and imbalance ([Fvr]), but not for mechanical looseness, whose
        // lines are 0.5 and 1.5 times the shaft. The test compares the exact formula text, so a
        // formula written as "1*[Fvr]" would not match.
        const bool shaftTone = std::all_of(d.lines.begin(), d.lines.end(), [](const Line &l) {
            return std::strcmp(l.formula, "[Fvr]") == 0 || std::strcmp(l.formula, "2*[Fvr]") == 0;
        });
        for (int i = 0; i < 3; ++i)
            t.dbm[i] = shaftTone ? kShaftToneThresholds[i] : threshold(harmonics, kFaultShare[i]);
        // Defect types carry no dBc thresholds, and their dbcText entries stay value-initialised.
        t.hasDbc = false;
        for (int i = 0; i < 4; ++i)
            t.dbmText[i] = s(ru ? d.textRu[i] : d.textEn[i]);
        // Each stored line keeps its own harmonics, not the defect's summed total.
        for (const Line &l : d.lines)
            t.lines << FormulaLine {s(ru ? l.ru : l.en), QString::fromLatin1(l.formula), l.harmonics};
        rows << t;
    }
    return rows;
}

} // namespace ReferenceData
