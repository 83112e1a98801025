/*
 * Keeps listed rows in order through owning pointers, so a row's address stays the same while the
 * list grows or shifts.
 */
#include "devices/utAttachmentInfo.h"

#include <algorithm>

TQvAttachmentInfo *TQvAttachmentInfoList::Add(std::unique_ptr<TQvAttachmentInfo> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void TQvAttachmentInfoList::Insert(int index, std::unique_ptr<TQvAttachmentInfo> item)
{
    // An index out of range is clamped: with 3 items, -2 inserts at 0 and 9 appends at 3.
    const size_t at = std::min(size_t(std::max(index, 0)), m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::move(item));
}

std::unique_ptr<TQvAttachmentInfo> TQvAttachmentInfoList::Extract(const TQvAttachmentInfo *item)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto &p) { return p.get() == item; });
    if (it == m_items.end()) return nullptr;
    std::unique_ptr<TQvAttachmentInfo> out = std::move(*it);
    m_items.erase(it);
    return out;
}
