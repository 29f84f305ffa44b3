#pragma once
// Mivo::Node<T>: one node of a GUI tree (T is Mivo::Control or Mivo::Graphic). A node owns its name, its item
// and its child nodes outright: deleting a node deletes its whole subtree (iteratively, however deep), not
// through reference counts. The reference count is used only for graphic tree roots, which representations
// share through SmartPtr.
//
// Same threading as the screen: one thread at a time.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"

#include <vector>

namespace Mivo {

template <class T>
class Node : public Vorn::RefCounter {
public:
    // Copies the name (null or empty: an anonymous node) and sets the item's node field to this node.
    Node(const char* name, T* item);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Appends child as parent's last child and sets its parent.
    static void AppendChild(Node* parent, Node* child);
    // Removes this node from its parent's child list and clears the parent; nothing for a node without parent.
    void Unlink();
    // True when node is this node or lies in its subtree.
    bool Contains(const Node* node) const;
    // The topmost ancestor (this node when it has no parent).
    Node* GetTop();

    Vorn::NarrowString name;
    std::vector<Node*> children;
    T* item;
    Node* parent = nullptr;
};

class Control;
class Graphic;
extern template class Node<Control>;
extern template class Node<Graphic>;

} // namespace Mivo
