#pragma once

// A grid search written straight from the path finder's rules, with plain lists and linear scans, to hold the
// real one to every route and every tie. Shared by the tests and the path finding benchmark.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace astar_reference {

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

class Search {
 public:
  // side: the table is side x side slots; present(x, y): a node fills the slot; blocked(x, y): it is an obstacle.
  Search(int side, std::function<bool(int, int)> present, std::function<bool(int, int)> blocked)
      : side_(side), nodes_(static_cast<size_t>(side) * static_cast<size_t>(side)) {
    for (int x = 0; x < side; ++x)
      for (int y = 0; y < side; ++y) {
        Node& n = At(x, y);
        n.x = x;
        n.y = y;
        n.present = present(x, y);
        n.blocked = n.present && blocked(x, y);
      }
  }

  // The route start to target, both included; empty when the target cannot be reached.
  std::vector<Cell> Find(Cell start, Cell target) {
    Node* s = &At(start.x, start.y);
    Node* t = &At(target.x, target.y);
    std::vector<Node*> open{s}, closed;
    s->G = 0;
    while (!open.empty()) {
      Node* cur = open[0];
      for (size_t i = 1; i < open.size(); ++i)
        if (open[i]->F() <= cur->F() && open[i]->H < cur->H) cur = open[i];
      open.erase(std::find(open.begin(), open.end(), cur));
      closed.push_back(cur);
      if (cur == t) {
        std::vector<Cell> route;
        for (Node* n = t; n != s; n = n->parent) route.push_back({n->x, n->y});
        route.push_back({s->x, s->y});
        std::reverse(route.begin(), route.end());
        return route;
      }
      const Cell next[4] = {{cur->x - 1, cur->y}, {cur->x, cur->y + 1}, {cur->x + 1, cur->y}, {cur->x, cur->y - 1}};
      for (Cell c : next) {
        if (c.x < 0 || c.y < 0 || c.x >= side_ || c.y >= side_) continue;
        Node* n = &At(c.x, c.y);
        if (!n->present || std::find(closed.begin(), closed.end(), n) != closed.end()) continue;
        if (n->blocked && n != t) continue;
        int g = cur->G + ((c.x == cur->x || c.y == cur->y) ? 10 : 14);
        if (g < n->G || std::find(open.begin(), open.end(), n) == open.end()) {
          n->G = g;
          n->H = 10 * (std::abs(n->x - t->x) + std::abs(n->y - t->y));
          n->parent = cur;
          open.push_back(n);
        }
      }
    }
    return {};
  }

 private:
  struct Node {
    int x = 0, y = 0, G = 0, H = 0;
    bool present = false, blocked = false;
    Node* parent = nullptr;
    int F() const { return G + H; }
  };
  Node& At(int x, int y) { return nodes_[static_cast<size_t>(x) * static_cast<size_t>(side_) + static_cast<size_t>(y)]; }
  int side_;
  std::vector<Node> nodes_;
};

}  // namespace astar_reference
