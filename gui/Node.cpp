#include "gui/Node.h"

#include "gui/Control.h"
#include "gui/Graphic.h"

#include <algorithm>

namespace Mivo {

template <class T>
Node<T>::Node(const char* nodeName, T* nodeItem) : name(nodeName ? nodeName : ""), item(nodeItem) {
    if (item)
        item->node = this;
}

template <class T>
Node<T>::~Node() {
    // Flatten the subtree into our own child list as we go, so a deep tree never recurses: each child is deleted
    // only after its children have been moved here.
    while (!children.empty()) {
        Node* child = children.back();
        children.pop_back();
        for (Node* grandChild : child->children) {
            grandChild->parent = this;
            children.push_back(grandChild);
        }
        child->children.clear();
        child->parent = nullptr;
        delete child;
    }
    if (item) {
        item->node = nullptr;
        delete item;
    }
}

template <class T>
void Node<T>::AppendChild(Node* parent, Node* child) {
    if (!parent || !child)
        return;
    parent->children.push_back(child);
    child->parent = parent;
}

template <class T>
void Node<T>::Unlink() {
    if (!parent)
        return;
    std::vector<Node*>& list = parent->children;
    list.erase(std::find(list.begin(), list.end(), this));
    parent = nullptr;
}

template <class T>
bool Node<T>::Contains(const Node* other) const {
    for (const Node* n = other; n; n = n->parent)
        if (n == this)
            return true;
    return false;
}

template <class T>
Node<T>* Node<T>::GetTop() {
    Node* n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

template class Node<Control>;
template class Node<Graphic>;

} // namespace Mivo
