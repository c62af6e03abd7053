#include "views/GraphCursor.h"

#include "views/GraphMath.h"

#include <QtGlobal>

void GraphCursor::reset(int count)
{
    m_count = count > 0 ? count : 0;
    m_position = 0;
    m_index = 0;
    m_step = 1;
}

bool GraphCursor::setPosition(double position)
{
    if (position == m_position || position < 0 || position >= m_count)
        return false;
    m_position = position;
    // 9.6 of 10 lines rounds to a line that does not exist: the last one.
    m_index = qMin(GraphMath::halfDown(position), m_count - 1);
    return true;
}

bool GraphCursor::moveBy(double delta)
{
    double p = m_position + delta;
    if (p < 0)
        p = 0;
    else if (p > m_count)
        p = m_count; // rejected below: the cursor stays
    return setPosition(p);
}
