#pragma once

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <memory>
#include <vector>

// One listed attachment row, as the attachment screens show it.
class TQvAttachmentInfo {
public:
    QString UniqueKey;
    QString FileName;
    qint64 Size = 0; // bytes
    QDateTime DateAdded;
    QString Comments;
    QString AddedByFKey;
    QIcon Icon; // the small icon of the file's type
};

// The listed rows; the list owns its items.
class TQvAttachmentInfoList {
public:
    TQvAttachmentInfo *Add(std::unique_ptr<TQvAttachmentInfo> item);
    void Insert(int index, std::unique_ptr<TQvAttachmentInfo> item);
    // Takes the item out without freeing it; nullptr when it is not in the list.
    std::unique_ptr<TQvAttachmentInfo> Extract(const TQvAttachmentInfo *item);
    TQvAttachmentInfo *First() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    TQvAttachmentInfo *Last() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    TQvAttachmentInfo *Items(int index) const { return m_items.at(size_t(index)).get(); }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

    class iterator {
    public:
        explicit iterator(std::vector<std::unique_ptr<TQvAttachmentInfo>>::const_iterator it) : m_it(it) {}
        TQvAttachmentInfo *operator*() const { return m_it->get(); }
        iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const iterator &other) const { return m_it != other.m_it; }

    private:
        std::vector<std::unique_ptr<TQvAttachmentInfo>>::const_iterator m_it;
    };
    iterator begin() const { return iterator(m_items.cbegin()); }
    iterator end() const { return iterator(m_items.cend()); }

private:
    std::vector<std::unique_ptr<TQvAttachmentInfo>> m_items;
};
