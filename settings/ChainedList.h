#pragma once

namespace verbamatic {

// A small ordered list of borrowed item pointers with a built-in cursor.
//
// The list owns its nodes, never its items. A walk is `for (p = GetFirst(); p; p = GetNext())`,
// so null items must never be added: a walk could not tell them from the end.
template <typename Item>
class CChainedList {
public:
    CChainedList() = default;
    virtual ~CChainedList() { RemoveAll(); }
    CChainedList(const CChainedList&) = delete;
    CChainedList& operator=(const CChainedList&) = delete;
    CChainedList(CChainedList&& other) noexcept { TakeNodes(other); }
    CChainedList& operator=(CChainedList&& other) noexcept {
        if (&other != this) {
            RemoveAll();
            TakeNodes(other);
        }
        return *this;
    }

    void AddTail(Item* item) {
        Node* tail = m_head.previous != nullptr ? m_head.previous : &m_head;
        Node* node = new Node{item, tail, nullptr};
        tail->next = node;
        m_head.previous = node;  // the sentinel's back link marks the tail
        m_cursor = node;
        ++m_count;
    }

    Item* GetFirst() {
        if (m_head.next == nullptr) {
            return nullptr;
        }
        m_cursor = m_head.next;
        return m_cursor->item;
    }

    Item* GetNext() {
        if (m_cursor->next == nullptr) {
            return nullptr;
        }
        m_cursor = m_cursor->next;
        return m_cursor->item;
    }

    int GetCount() const { return m_count; }

    void RemoveAll() {
        for (Node* node = m_head.next; node != nullptr;) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        m_head.next = nullptr;
        m_head.previous = nullptr;
        m_cursor = &m_head;
        m_count = 0;
    }

    // Shares the other list's items (it does not duplicate them) and moves its cursor.
    CChainedList& CopyFrom(CChainedList& other) {
        if (&other == this) {
            return *this;
        }
        RemoveAll();
        for (Item* item = other.GetFirst(); item != nullptr; item = other.GetNext()) {
            AddTail(item);
        }
        return *this;
    }

private:
    struct Node {
        Item* item = nullptr;
        Node* previous = nullptr;
        Node* next = nullptr;
    };

    // Moves the other list's nodes here; its sentinel cannot move, so the links to it are redone.
    void TakeNodes(CChainedList& other) {
        m_head.next = other.m_head.next;
        m_head.previous = other.m_head.previous;
        m_count = other.m_count;
        m_cursor = other.m_cursor == &other.m_head ? &m_head : other.m_cursor;
        if (m_head.next != nullptr) {
            m_head.next->previous = &m_head;
        }
        other.m_head.next = nullptr;
        other.m_head.previous = nullptr;
        other.m_cursor = &other.m_head;
        other.m_count = 0;
    }

    int m_count = 0;
    Node m_head;
    Node* m_cursor = &m_head;
};

}  // namespace verbamatic
