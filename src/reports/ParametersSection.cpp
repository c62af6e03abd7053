/*
 * Builds the parameters sub-report for one node. It fills a properties input from the node's
 * fields and its measurement, which may be null, and turns the resulting property rows and then
 * the node's attributes into a single two-column table. A heading is added after a 2 mm space, and
 * the table goes under it.
 */
#include "reports/ParametersSection.h"

#include "db/tree/TNodeData.h"
#include "meas/NodeProperties.h"
#include "reports/Paginator.h"
#include "reports/Report.h"

#include <algorithm>
#include <iterator>

void addParametersSection(Paginator &p, const TNodeData &d, const DecodedMeasurement *m)
{
    NodePropertiesInput in;
    in.hasNode = true;
    in.level = d.level();
    in.name = d.Name;
    in.creationDate = d.creationDate;
    in.measurement = m;
    std::copy(std::begin(d.envelopeMask), std::end(d.envelopeMask), std::begin(in.envelopeMask));
    in.linearMask = d.linearMask;
    ReportTable params;
    params.columns = {{reportText(QT_TRANSLATE_NOOP("Reports", "Remark")), 1, false},
                      {reportText(QT_TRANSLATE_NOOP("Reports", "Value")), 2, false}};
    // Property rows are added first, then attribute rows, each in the order its list returns them.
    for (const NodePropertyRow &r : nodeProperties(in))
        params.addRow({r.parameter, r.value});
    for (const AttributeEntry &a : d.attributes.entries())
        params.addRow({AttributeList::kindName(a.kind), a.value});
    p.addSpace(2);
    p.addHeading(reportText(QT_TRANSLATE_NOOP("Reports", "Parameters - ")) + d.path);
    p.addTable(params);
}
