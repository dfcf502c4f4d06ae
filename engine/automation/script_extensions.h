#pragma once
// ScriptExtensions: commands a host application adds to the script language, by name. The engine
// knows none of them; the host registers each with a check (run when the script is parsed) and a
// handler (run before a frame, in script order). Both return what is wrong, or an empty string.
//
//   extensions.Add("ad", [](const Words& w) { return w.size() == 1 ? "" : "usage: ad close|reward"; },
//                  [&](const Words& w) { return ads.CloseAdOnScreen(); });

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::automation {

class ScriptExtensions {
 public:
  using Words = std::vector<std::string>;
  /// The words after the command's name; returns what is wrong with them, or empty.
  using Check = std::function<std::string(const Words& words)>;
  /// Carries the command out; returns what went wrong, or empty.
  using Handler = std::function<std::string(const Words& words)>;

  struct Command {
    Check check;
    Handler run;
  };

  /// Adds (or replaces) the command `name`. The built-in commands keep their meaning: a name they
  /// use is never looked up here.
  void Add(std::string name, Check check, Handler run);
  /// The command named `name`, or null.
  const Command* Find(std::string_view name) const;
  /// The names of the added commands, in alphabetical order.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace engine::automation
