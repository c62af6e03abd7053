#pragma once

class Paginator;
struct DecodedMeasurement;
struct TNodeData;

// The parameters sub-report: "Parameters - " and the node's path, then the node's
// properties (with the masks a spectrum uses, as the data panel lists them) and attributes
// as remark and value rows.
void addParametersSection(Paginator &paginator, const TNodeData &node, const DecodedMeasurement *measurement);
