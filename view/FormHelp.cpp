/*
 * A control's identifier is looked up in a table of identifier ranges to find the help section
 * that explains it. A control outside the ranges gets one of two general sections, chosen by the
 * half of the form it lies in.
 */
#include "view/FormHelp.h"

#include "view/Resource.h"

namespace {

// The controls from nFirst to nLast; a label goes with the control it names.
struct CONTROL_TOPIC {
    // Both ends belong to the range; a single control has the same identifier twice.
    int nFirst, nLast;
    const char* pszTopic;
};

// The wider ranges rely on the numbering in view/Resource.h: an identifier placed between
// IDC_CHART and IDC_READ_KEY gets the chart's help. The rate ranges cover CHART_ROWS consecutive
// identifiers, hence the -1 for the last.
constexpr CONTROL_TOPIC g_aTopics[] = {
    {IDC_DRIVE_LABEL, IDC_DRIVE_LABEL, "drive"},
    {IDC_DRIVE, IDC_DRIVE, "drive"},
    {IDC_XFER_LABEL, IDC_XFER_LABEL, "xfersize"},
    {IDC_XFER_FROM, IDC_XFER_FROM, "xfersize"},
    {IDC_TO_LABEL, IDC_TO_LABEL, "xfersize"},
    {IDC_XFER_TO, IDC_XFER_TO, "xfersize"},
    {IDC_LENGTH_LABEL, IDC_LENGTH_LABEL, "length"},
    {IDC_TOTAL_LENGTH, IDC_TOTAL_LENGTH, "length"},
    {IDC_DIRECT_IO, IDC_DIRECT_IO, "directio"},
    {IDC_FORCE_WRITE, IDC_FORCE_WRITE, "forcewrite"},
    {IDC_OVERLAPPED, IDC_OVERLAPPED, "overlapped"},
    {IDC_QUEUE_LABEL, IDC_QUEUE_LABEL, "overlapped"},
    {IDC_QUEUE_DEPTH, IDC_QUEUE_DEPTH, "overlapped"},
    {IDC_COMPARE, IDC_COMPARE, "compareio"},
    {IDC_PATTERN_LABEL, IDC_PATTERN_LABEL, "compareio"},
    {IDC_PATTERN, IDC_PATTERN, "compareio"},
    {IDC_CONTINUOUS, IDC_CONTINUOUS, "continuous"},
    {IDC_MINUTES, IDC_MINUTES, "continuous"},
    {IDC_MINUTES_LABEL, IDC_MINUTES_LABEL, "continuous"},
    {IDC_NEITHER, IDC_NEITHER, "neither"},
    {IDC_ADAPTER_LABEL, IDC_ADAPTER_LABEL, "adapter"},
    {IDC_ADAPTER, IDC_ADAPTER, "adapter"},
    {IDC_STRIPE_LABEL, IDC_STRIPE_LABEL, "adapter"},
    {IDC_STRIPE_GROUP, IDC_STRIPE_GROUP, "adapter"},
    {IDC_DESCRIPTION, IDC_DESCRIPTION, "description"},
    {IDC_START, IDC_START, "start"},
    // The chart with its axis labels and legend; the table's numbers and units.
    {IDC_CHART, IDC_READ_KEY, "chart"},
    {IDC_AXIS_CAPTION, IDC_AXIS_CAPTION, "chart"},
    {IDC_WRITE_RATE_FIRST, IDC_WRITE_RATE_FIRST + CHART_ROWS - 1, "table"},
    {IDC_READ_RATE_FIRST, IDC_READ_RATE_FIRST + CHART_ROWS - 1, "table"},
    {IDC_WRITE_UNIT, IDC_READ_UNIT, "table"},
};

}  // namespace

QString FormHelpTopic(int nID, bool bInResults)
{
    // The first range that holds nID wins, so should two ever overlap, the earlier entry decides.
    for (const CONTROL_TOPIC& topic : g_aTopics)
        if (nID >= topic.nFirst && nID <= topic.nLast)
            return QString::fromLatin1(topic.pszTopic);
    return QString::fromLatin1(bInResults ? "results" : "settings");
}
