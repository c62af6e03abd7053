#pragma once

class Paginator;
struct DecodedMeasurement;
struct TNodeData;

// The parameters sub-report: "Parameters - " and the node's path, then the node's
// properties and attributes as remark and value rows.
void addParametersSection(Paginator &paginator, const TNodeData &node, const DecodedMeasurement *measurement);
