/*
 * Builds a scene's objects in two passes. The first walks the scene's JSON depth first, with
 * object() and expand() calling each other, so that a prefab's own tree is made before the keys,
 * overrides, components and children of the entry that uses it. Reference fields met on the way
 * are queued in pending_ with the Origin of their text; the second pass resolves them once all
 * objects exist, and runs only when the first found no error. Problems gather in errors_ so that
 * one load can report many, and Stop unwinds the walk at a limit.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/core/type_builder.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_paths.h"

namespace nn::scene {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxErrors = 20;
constexpr size_t kMaxObjects = 200000;  // prefabs nested many times over can multiply without bound
// Object entries within object entries, through children and prefabs; building recurses once per
// level, so this keeps a hostile file from exhausting the stack.
constexpr int kMaxNesting = 100;

// One prefab instance between the scene file and the text being read; `outer` leads towards the scene.
struct Trail {
  std::string prefab;
  const SourceFile* file;  // the file holding the instance entry
  std::string pointer;
  const Trail* outer;
};

// Where text comes from and what "./" means in it.
struct Origin {
  const SourceFile* file = nullptr;
  const Trail* trail = nullptr;  // null in the scene file
  GameObject* anchor = nullptr;  // root of the instance this prefab file was expanded into
};

// A reference field, set once every object exists so that paths may point forward.
struct PendingRef {
  Component* component;
  const FieldInfo* field;
  // Points into a parsed document, so that document must outlive the second pass; prefabs_ and the
  // caller's scene file see to it.
  const json* value;
  Origin origin;
  std::string pointer;
};

struct Stop {};  // unwinds once enough errors are reported

const std::vector<std::string>& objectKeys() {
  static const std::vector<std::string> keys{"name",  "tag",        "layer",    "active", "position", "rotation",
                                             "scale", "components", "children", "prefab", "override"};
  return keys;
}

bool isReference(const FieldInfo& f) {
  // A list counts when its elements are references, so the whole list is set in the second pass.
  auto ref = [](FieldKind k) { return k == FieldKind::Object || k == FieldKind::Component; };
  return ref(f.kind) || (f.kind == FieldKind::List && ref(f.element));
}

// Levenshtein distance that ignores letter case, kept in one row of the table. When column j is
// computed, row[j] still holds the value for the previous letter of a, row[j - 1] already the new
// one, and diagonal the old row[j - 1]. For example "postion" against "position" gives 1, a single
// insertion.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// "; did you mean 'x'?" when one of `names` is a near miss of `word`.
std::string suggestion(std::string_view word, const std::vector<std::string>& names) {
  const std::string* best = nullptr;
  // The bound is exclusive: a word of four letters or more accepts a distance of up to 2, one of
  // two or three letters 1, and a single letter 0, which is a difference in case only. Short words
  // would otherwise match unrelated names.
  size_t bestDistance = std::min<size_t>(3, word.size() / 2 + 1);
  for (const std::string& n : names) {
    size_t d = editDistance(word, n);
    // Strictly less, so of equally close names the first listed wins.
    if (d < bestDistance) {
      best = &n;
      bestDistance = d;
    }
  }
  return best ? "; did you mean '" + *best + "'?" : "";
}

std::string describe(const json& v) { return detail::describe(v); }

std::string place(const SourceFile* file, const std::string& pointer) {
  // The pointer is empty at the root of a file, where the file name alone gives the place.
  return pointer.empty() ? file->display : file->display + ": " + pointer;
}

// Walks outwards, so the innermost instance is named first; a null trail, as in the scene file
// itself, gives no text.
std::string trailText(const Trail* t) {
  std::string s;
  for (; t; t = t->outer)
    s += (s.empty() ? " (in the instance at " : ", within the instance at ") + place(t->file, t->pointer);
  return s.empty() ? s : s + ")";
}

// Empty when `v` can name an object.
std::string nameProblem(const json& v) {
  if (!v.is_string()) return "expected an object name (text), got " + describe(v);
  const std::string& s = v.get_ref<const std::string&>();
  if (s.empty()) return "an object name cannot be empty";
  // Paths are joined with '/', so a root named "A/B" would get the same path as child B of root A.
  if (s.find('/') != std::string::npos) return "object name '" + s + "' contains '/', which separates path steps";
  // resolve() reads "." as the prefab root and "./" as the start of a path from it.
  if (s == "." || s == "..") return "'" + s + "' is not a usable object name";
  return {};
}

class Builder {
 public:
  Builder(World& world, SceneId scene, const fs::path& prefabDir, FileCache& cache)
      : world_(world), scene_(scene), prefabDir_(prefabDir), cache_(cache) {
    // Fields of other kinds are set before all objects exist; a codec that still looks a path up
    // declares the wrong kind.
    noRefs_.resolve = [](const std::string& path) -> GameObject* {
      throw FieldError("'" + path + "' cannot be looked up here: the field is not registered as a reference");
    };
    noRefs_.pathOf = [](const GameObject& o) { return o.path(); };
  }

  bool run(const SourceFile& file, const std::string& name, std::string& error) {
    try {
      buildRoots(file, name);
      // A failed first pass can leave objects or components out, and references to them would only
      // add misleading errors.
      if (errors_.empty()) resolveReferences();
    } catch (const Stop&) {
      // The object limit also throws Stop, perhaps after fewer errors, and its own message already
      // tells why loading ended.
      if (errors_.size() >= kMaxErrors)
        errors_.push_back("(stopped after " + std::to_string(errors_.size()) + " errors)");
    } catch (const std::exception& e) {
      // Other exceptions raised while building become an error line too, so the caller learns of
      // them through the return value.
      errors_.push_back(file.display + ": loading stopped: " + e.what());
    }
    if (errors_.empty()) return true;
    error.clear();
    for (const std::string& line : errors_) error += (error.empty() ? "" : "\n") + line;
    return false;
  }

 private:
  // Records one problem and normally returns, so the caller must itself skip the bad part; only
  // the error that reaches kMaxErrors throws.
  void fail(const Origin& at, const std::string& pointer, const std::string& message) {
    errors_.push_back(place(at.file, pointer) + ": " + message + trailText(at.trail));
    if (errors_.size() >= kMaxErrors) throw Stop{};
  }

  void buildRoots(const SourceFile& file, const std::string& name) {
    Origin at{&file};
    const json& doc = file.doc;
    if (!doc.is_object()) {
      fail(at, "", "a scene file holds {\"scene\": name, \"objects\": [...]}, got " + describe(doc));
      return;
    }
    for (auto& [key, value] : doc.items())
      if (key != "scene" && key != "objects")
        fail(at, "/" + pointerToken(key),
             "unknown key '" + key + "' (a scene file has \"scene\" and \"objects\")" +
                 suggestion(key, {"scene", "objects"}));
    // The name is optional, but one that is given must equal the name being loaded, which catches
    // a file copied or renamed without editing it.
    if (auto s = doc.find("scene"); s != doc.end()) {
      if (!s->is_string())
        fail(at, "/scene", "expected the scene name as text, got " + describe(*s));
      else if (s->get_ref<const std::string&>() != name)
        fail(at, "/scene",
             "the file calls the scene '" + s->get<std::string>() + "' but it is loaded as '" + name + "'");
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) {
      fail(at, "", "missing \"objects\" (the list of root objects)");
      return;
    }
    if (!objects->is_array()) {
      fail(at, "/objects", "expected a list of objects, got " + describe(*objects));
      return;
    }
    for (size_t i = 0; i < objects->size(); ++i)
      object((*objects)[i], at, "/objects/" + std::to_string(i), nullptr, nullptr);
  }

  // One object entry, plain or prefab instance. `prefabName` is set for the root of a prefab file.
  GameObject* object(const json& e, const Origin& at, const std::string& ptr, GameObject* parent,
                     const std::string* prefabName) {
    if (!e.is_object()) {
      fail(at, ptr, "expected an object {\"name\": ...}, got " + describe(e));
      return nullptr;
    }
    // An instance entry and the root of its prefab each take a level, because expand() calls
    // object() again. When each prefab holds the next as a child of its root, a layer costs two
    // levels, so 50 layers use up the 100.
    if (nesting_ >= kMaxNesting) {
      fail(at, ptr, "objects nested more than " + std::to_string(kMaxNesting) + " deep (through children and prefabs)");
      return nullptr;
    }
    // The destructor lowers the count on each way out, including an exception such as Stop.
    struct Level {
      int& n;
      explicit Level(int& depth) : n(++depth) {}
      ~Level() { --n; }
    } level(nesting_);
    auto prefab = e.find("prefab");
    bool instance = prefab != e.end();
    // A misspelled key is reported but the entry is still built, so its other mistakes surface in
    // the same run.
    for (auto& [key, value] : e.items()) {
      if (key == "override" && !instance)
        fail(at, ptr + "/override", "\"override\" applies only to prefab instances (entries with \"prefab\")");
      else if (std::find(objectKeys().begin(), objectKeys().end(), key) == objectKeys().end())
        fail(at, ptr + "/" + pointerToken(key), "unknown key '" + key + "'" + suggestion(key, objectKeys()));
    }
    // expand() returns the prefab's root with its properties, components and children already in
    // place, so the steps below change or extend a finished tree. On null the cause is already
    // reported, and the entry's remaining keys are skipped.
    GameObject* o = instance ? expand(*prefab, at, ptr, parent) : create(e, at, ptr, parent, prefabName);
    if (!o) return nullptr;
    Origin here = at;
    if (prefabName) here.anchor = o;  // "./" paths of this prefab file start here
    // For an instance this is a second round on the same object: the prefab root's keys were
    // applied inside expand(), now the entry's follow. A key absent here keeps the prefab's value.
    properties(*o, e, here, ptr);
    // Runs before the entry's own components and children are added, so override keys and their
    // indexes see only what the prefab made. Getting this far means expand() accepted the prefab
    // name, so it is known to be text.
    if (auto ov = e.find("override"); instance && ov != e.end())
      applyOverrides(*o, prefab->get<std::string>(), *ov, here, ptr + "/override");
    if (auto list = e.find("components"); list != e.end()) {
      if (!list->is_array())
        fail(here, ptr + "/components", "expected a list of components, got " + describe(*list));
      else
        for (size_t i = 0; i < list->size(); ++i)
          addComponent(*o, (*list)[i], here, ptr + "/components/" + std::to_string(i));
    }
    // Children receive here instead of at, so that "./" in a nested entry still starts at the root
    // of its prefab file.
    if (auto list = e.find("children"); list != e.end()) {
      if (!list->is_array())
        fail(here, ptr + "/children", "expected a list of objects, got " + describe(*list));
      else
        for (size_t i = 0; i < list->size(); ++i)
          object((*list)[i], here, ptr + "/children/" + std::to_string(i), o, nullptr);
    }
    return o;
  }

  GameObject* create(const json& e, const Origin& at, const std::string& ptr, GameObject* parent,
                     const std::string* prefabName) {
    // A prefab root without a name takes the prefab's; other entries need their own. When it is
    // missing, the object is still made with an empty name so that errors further down are found
    // too.
    std::string name;
    auto n = e.find("name");
    if (n != e.end() && n->is_string())
      name = n->get<std::string>();  // a malformed one is reported by properties()
    else if (n == e.end() && prefabName)
      name = *prefabName;
    else if (n == e.end())
      fail(at, ptr, "missing \"name\"");
    // Counts over the whole build, before the object is made, so that prefabs multiplying through
    // one another are stopped in time. Ten instances of the next prefab in each, six layers deep,
    // would already ask for 1,000,000 objects at the last layer.
    if (++objectCount_ > kMaxObjects) {
      fail(at, ptr, "more than " + std::to_string(kMaxObjects) + " objects; are prefabs nested too deeply?");
      // Below the error limit fail() returns, so the walk has to be ended here.
      throw Stop{};
    }
    // Only parentless objects enter roots_; the path index reaches the others through them.
    if (parent) return world_.createObject(std::move(name), parent);
    GameObject* root = world_.createObject(std::move(name), scene_);
    roots_.push_back(root);
    return root;
  }

  // The prefab's object for an instance entry, before the entry's own keys apply.
  GameObject* expand(const json& prefab, const Origin& at, const std::string& ptr, GameObject* parent) {
    std::string at_prefab = ptr + "/prefab";
    if (!prefab.is_string()) {
      fail(at, at_prefab, "expected a prefab name, got " + describe(prefab));
      return nullptr;
    }
    const std::string& name = prefab.get_ref<const std::string&>();
    if (!isPlainAssetName(name)) {
      fail(at, at_prefab, "'" + name + "' is not a valid prefab name (letters, digits, '_', '-' and spaces)");
      return nullptr;
    }
    // A prefab that is already on the trail would expand itself without end. If a holds b and b
    // holds a again, the trail reads b, then a; the inner loop puts each in front of the name and
    // gives "a -> b -> a".
    for (const Trail* t = at.trail; t; t = t->outer)
      if (t->prefab == name) {
        std::string chain = name;
        for (const Trail* u = at.trail;; u = u->outer) {
          chain = u->prefab + " -> " + chain;
          if (u == t) break;
        }
        fail(at, at_prefab, "prefab cycle: " + chain);
        return nullptr;
      }
    std::shared_ptr<const SourceFile> file = openPrefab(name);
    if (!file) {
      fail(at, at_prefab, "no prefab '" + name + "' (" + (prefabDir_ / (name + ".json")).string() + " does not exist)");
      return nullptr;
    }
    // Pushed before the file's own error is looked at, so that the message can name the instance.
    // Trails stay for the whole build because pending references keep pointers to them.
    trails_.push_back(Trail{name, at.file, ptr, at.trail});
    const Trail* trail = &trails_.back();
    if (!file->ok()) {
      // The file's error already starts with its path, while fail() would put the place of the
      // instance in front. Going around fail() means that the error limit has to be checked here
      // as well.
      errors_.push_back(file->error + trailText(trail));
      if (errors_.size() >= kMaxErrors) throw Stop{};
      return nullptr;
    }
    // Pointers start afresh at the root of the prefab file, and the trail tells how the scene got
    // there. The anchor stays null until object() has made the root.
    return object(file->doc, Origin{file.get(), trail, nullptr}, "", parent, &name);
  }

  std::shared_ptr<const SourceFile> openPrefab(const std::string& name) {
    // A null result is remembered too, so a missing file is asked for once per build. Each use
    // within a build gets the same parse, even if the file changes on disk meanwhile.
    auto [it, fresh] = prefabs_.try_emplace(name);
    if (fresh) it->second = cache_.get(prefabDir_ / (name + ".json"));
    return it->second;
  }

  void properties(GameObject& o, const json& e, const Origin& at, const std::string& ptr) {
    if (auto v = e.find("name"); v != e.end()) {
      std::string problem = nameProblem(*v);
      if (problem.empty())
        o.setName(v->get<std::string>());
      else
        fail(at, ptr + "/name", problem);
    }
    if (auto v = e.find("tag"); v != e.end()) {
      if (v->is_string() && !v->get_ref<const std::string&>().empty())
        o.setTag(v->get<std::string>());
      else
        fail(at, ptr + "/tag", "expected a tag (non-empty text), got " + describe(*v));
    }
    if (auto v = e.find("layer"); v != e.end()) {
      int layer = 0;
      try {
        // The range check throws FieldError as well, so one handler reports both a value the codec
        // refuses and one out of range, and the layer is left alone in both cases.
        detail::Codec<int>::set(layer, *v, noRefs_);
        if (layer < 0 || layer > 31) throw FieldError("layer must be 0 to 31, got " + std::to_string(layer));
        o.setLayer(layer);
      } catch (const FieldError& x) {
        fail(at, ptr + "/layer", x.what());
      }
    }
    if (auto v = e.find("active"); v != e.end()) {
      if (v->is_boolean())
        o.setActive(v->get<bool>());
      else
        fail(at, ptr + "/active", "expected bool, got " + describe(*v));
    }
    // A bad vector is reported under its own key and the others still apply. The lambdas passed
    // below convert to a plain function pointer because they capture nothing.
    auto vector = [&](const char* key, void (*apply)(GameObject&, Vec3)) {
      auto v = e.find(key);
      if (v == e.end()) return;
      Vec3 value;
      try {
        detail::Codec<Vec3>::set(value, *v, noRefs_);
        apply(o, value);
      } catch (const FieldError& x) {
        fail(at, ptr + "/" + key, x.what());
      }
    };
    vector("position", [](GameObject& g, Vec3 p) { g.setLocalPosition(p); });
    vector("rotation", [](GameObject& g, Vec3 degrees) { g.setLocalEulerAngles(degrees); });
    vector("scale", [](GameObject& g, Vec3 s) { g.setLocalScale(s); });
  }

  const TypeInfo* componentType(const std::string& name, const Origin& at, const std::string& ptr) {
    // The list of all type names is built only after a failed lookup, for the suggestion.
    if (const TypeInfo* t = typeRegistry().find(name)) return t;
    std::vector<std::string> names;
    for (const TypeInfo* t : typeRegistry().all()) names.push_back(t->name);
    fail(at, ptr, "unknown component type '" + name + "'" + suggestion(name, names));
    return nullptr;
  }

  void addComponent(GameObject& o, const json& e, const Origin& at, const std::string& ptr) {
    if (!e.is_object()) {
      fail(at, ptr, "expected a component {\"type\": name, field: value, ...}, got " + describe(e));
      return;
    }
    auto t = e.find("type");
    if (t == e.end()) {
      fail(at, ptr, "component has no \"type\"");
      return;
    }
    if (!t->is_string()) {
      fail(at, ptr + "/type", "expected a component type name, got " + describe(*t));
      return;
    }
    const TypeInfo* type = componentType(t->get<std::string>(), at, ptr + "/type");
    if (!type) return;
    // Only adding needs a create function. An override key may name an abstract type, because it
    // is matched against existing components with isA.
    if (!type->create) {
      fail(at, ptr + "/type", "component type '" + type->name + "' is abstract and cannot be added");
      return;
    }
    Component* c = nullptr;
    try {
      c = o.addComponent(*type);
    } catch (const std::exception& x) {
      fail(at, ptr + "/type", "cannot create " + type->name + ": " + x.what());
      return;
    }
    for (auto& [key, value] : e.items())
      if (key != "type") setField(*c, key, value, at, ptr + "/" + pointerToken(key));
  }

  // Keys are "Type", "Type[n]" (the n-th of that type, from 0) or "Child/Path:Type", below the instance root.
  void applyOverrides(GameObject& root, const std::string& prefab, const json& v, const Origin& at,
                      const std::string& ptr) {
    if (!v.is_object()) {
      fail(at, ptr, "expected {\"Type\": {field: value}} or {\"Child/Path:Type\": {...}}, got " + describe(v));
      return;
    }
    for (auto& [key, fields] : v.items()) {
      std::string here = ptr + "/" + pointerToken(key);
      // The last colon separates path and type, so child names may contain colons.
      // "Arm/Hand:Light[1]" gives the path "Arm/Hand" and the type "Light[1]"; its '[' is at 5 of
      // 8 characters, so one digit is cut out, index becomes 1 and the type shrinks to "Light".
      size_t colon = key.rfind(':');
      std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
      std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
      size_t index = 0;
      if (size_t open = typeName.find('['); open != std::string::npos) {
        // The bracket must end the key and hold one to four digits, which keeps stoul from
        // overflowing. For "Light[" the length wraps round to a huge value, substr returns the
        // empty rest, and the key is refused.
        std::string digits = typeName.substr(open + 1, typeName.size() - open - 2);
        if (typeName.back() != ']' || digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
          fail(at, here, "malformed override key '" + key + "' (write \"Type\", \"Type[1]\" or \"Child/Path:Type\")");
          continue;
        }
        index = std::stoul(digits);
        typeName.resize(open);
      }
      const TypeInfo* type = componentType(typeName, at, here);
      if (!type) continue;
      GameObject* target = &root;
      std::string where = "on its root";
      if (!path.empty()) {
        try {
          // Walks the tree directly because the path index is built only in the second pass.
          target = walkPath(root, path, path, "the root of prefab '" + prefab + "'");
        } catch (const FieldError& x) {
          fail(at, here, x.what());
          continue;
        }
        where = "on '" + path + "'";
      }
      Component* c = nullptr;
      size_t seen = 0;
      // A base type matches derived components too, and they share one count. With two matches,
      // index 1 takes the second, while index 2 finds none and leaves seen at 2 for the message
      // "only 2".
      for (size_t i = 0; i < target->componentCount() && !c; ++i)
        if (target->component(i)->type().isA(*type) && seen++ == index) c = target->component(i);
      if (!c) {
        fail(at, here,
             "prefab '" + prefab + "' has " + (seen ? "only " + std::to_string(seen) : std::string("no")) + " " +
                 type->name + " component" + (seen > 1 ? "s " : " ") + where);
        continue;
      }
      if (!fields.is_object()) {
        fail(at, here, "expected an object of field values, got " + describe(fields));
        continue;
      }
      // A reference field set here is queued again behind the prefab's own value. Both are
      // resolved in that order, so the override wins, but the prefab's path has to resolve too.
      for (auto& [field, value] : fields.items()) setField(*c, field, value, at, here + "/" + pointerToken(field));
    }
  }

  void setField(Component& c, const std::string& key, const json& v, const Origin& at, const std::string& ptr) {
    // Handled ahead of the reflection table, so this key always means the component's own switch
    // and never a registered field.
    if (key == "enabled") {
      if (v.is_boolean())
        c.setEnabled(v.get<bool>());
      else
        fail(at, ptr, "expected bool, got " + describe(v));
      return;
    }
    const TypeInfo& type = c.type();
    const FieldInfo* f = type.field(key);
    if (!f) {
      std::vector<std::string> names;
      std::string list;
      for (const FieldInfo* known : type.allFields()) {
        names.push_back(known->name);
        list += (list.empty() ? "" : ", ") + known->name;
      }
      fail(at, ptr,
           "unknown field '" + key + "' of " + type.name + suggestion(key, names) +
               (list.empty() ? " (it has no fields)" : " (fields: " + list + ")"));
      return;
    }
    if (isReference(*f)) {
      // The value is not examined until the second pass. Its Origin goes along because the meaning
      // of "./" depends on the file the text was written in, not on the object that holds the
      // component.
      pending_.push_back(PendingRef{&c, f, &v, at, ptr});
      return;
    }
    try {
      f->set(c, v, noRefs_);
    } catch (const std::exception& x) {
      fail(at, ptr, x.what());
    }
  }

  void resolveReferences() {
    if (pending_.empty()) return;
    // Objects of kKeptScene serve as fallback targets, so a scene can refer to them by path as
    // well as to its own.
    std::vector<GameObject*> kept;
    for (GameObject* r : world_.roots())
      if (r->scene() == kKeptScene) kept.push_back(r);
    // The index stores full paths, so it has to wait for the last rename: properties() can give a
    // prefab's root a new name after its children exist.
    index_.build(roots_, kept);
    RefContext refs;
    refs.resolve = [this](const std::string& path) { return resolve(path); };
    refs.pathOf = [](const GameObject& o) { return o.path(); };
    for (const PendingRef& p : pending_) {
      // resolve() receives only the path text, so the anchor that belongs to it is handed over
      // through this member.
      anchor_ = p.origin.anchor;
      try {
        p.field->set(*p.component, *p.value, refs);
      } catch (const std::exception& x) {
        fail(p.origin, p.pointer, x.what());
      }
    }
  }

  GameObject* resolve(const std::string& path) const {
    // Both "." and "./" leave an empty rest, for which walkPath returns the anchor itself; "./Arm"
    // leaves "Arm". Other paths start at the scene root, even when they are written in a prefab
    // file.
    if (path == "." || path.starts_with("./")) {
      if (!anchor_)
        throw FieldError("'" + path +
                         "' is relative to a prefab's root, which only prefab files have; "
                         "write the path from the scene root");
      std::string_view rest = path == "." ? std::string_view() : std::string_view(path).substr(2);
      return walkPath(*anchor_, rest, path, "the prefab root '" + anchor_->name() + "'");
    }
    if (path.empty()) throw FieldError("empty object path (write null for no object)");
    return index_.find(path);
  }

  World& world_;
  SceneId scene_;
  fs::path prefabDir_;
  FileCache& cache_;
  RefContext noRefs_;  // for fields that hold no references
  std::vector<std::string> errors_;
  // Parentless objects made in this build, including the roots of expanded prefabs.
  std::vector<GameObject*> roots_;
  // Kept in the order met, which decides the winner when a field is queued twice.
  std::vector<PendingRef> pending_;
  std::deque<Trail> trails_;  // stable addresses: origins point into it
  // Holding the files also keeps valid the raw pointers that origins, trails and pending values
  // have into them, even if the cache replaces its entry.
  std::unordered_map<std::string, std::shared_ptr<const SourceFile>> prefabs_;  // opened during this build
  PathIndex index_;
  GameObject* anchor_ = nullptr;  // of the reference being resolved
  size_t objectCount_ = 0;
  int nesting_ = 0;  // object() calls under way
};

}  // namespace

bool buildScene(World& world, SceneId scene, const SourceFile& file, const std::string& name,
                const std::filesystem::path& prefabDir, FileCache& cache, std::string& error) {
  // Each build needs a fresh Builder, since the error list, counters and pending references are
  // not reset.
  return Builder(world, scene, prefabDir, cache).run(file, name, error);
}

}  // namespace nn::scene
