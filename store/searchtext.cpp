#include "store/searchtext.h"

#include <algorithm>
#include <functional>

#include "store/actiondata.h"

std::string ActionTargetText(ActionLayout layout, const void* data, std::size_t size) {
  std::string text;
  if (layout == ActionLayout::Value || !data) return text;
  DecodedAction action;
  (void)DecodeActionData(layout, data, size, &action);
  const auto Add = [&](std::size_t i) {
    if (i >= action.numberOfTexts || action.texts[i].empty()) return;
    text.append(action.texts[i]);
    text.push_back('\n');
  };
  switch (layout) {
    case ActionLayout::StartProgram:  // the command line; the start-in folder is no target
    case ActionLayout::OpenFolder:
    case ActionLayout::OpenDoc:
    case ActionLayout::OpenURL:
    case ActionLayout::PasteText: Add(0); break;
    case ActionLayout::SendEmail:
      // The recipients: names and addresses of To, Cc and Bcc.
      for (std::size_t i : {kToName, kToAddress, kCcName, kCcAddress, kBccName, kBccAddress}) Add(i);
      break;
    case ActionLayout::Value: break;
  }
  return text;
}

bool ContainsFolded(std::string_view haystack, std::string_view needle) noexcept {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  return std::search(haystack.begin(), haystack.end(), std::boyer_moore_horspool_searcher(needle.begin(), needle.end())) !=
         haystack.end();
}
