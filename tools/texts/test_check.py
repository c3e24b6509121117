#!/usr/bin/python3
"""The text-key check finds what it must on a small made-up source tree."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check  # noqa: E402

SOURCE = r'''
std::string a = gamestyle::text("Known_cpp_1");
std::string b = localText(mode ? "Lost_cpp_2" : "Known_cpp_3");
std::string c = text(error == "NotAKey" ? "Lost_cpp_4" : "Known_cpp_1");
// text("InAComment_cpp_5") is no key
const char* kKeys[] = {"Lost_cpp_6", "Lift_1"};
std::string d = settings.getStringForKey("settingName");
std::string e = CurrentLanguage::getInstance()->getStringForKey("plainKey");
std::string f = vg::formatText(text("randomLabel_9"), 3);
'''
OPENER = '''const char* popupKindName(PopupKind kind) {
    switch (kind) {
    case PopupKind::Alert: return "AlertLayer";
    case PopupKind::Store: return "StoreLayer";
    }
    return "Popup";
}
'''


class CheckTexts(unittest.TestCase):
    def test_finds_the_keys_the_code_names(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in (("panels/Some.cpp", SOURCE), ("battle/PopupOpener.cpp", OPENER),
                               ("model/RelicItem.h", "static constexpr int kItemTypeCount = 2;\n"),
                               ("popups/RewardLayer.cpp",
                                "bool RewardLayer::knownKind(int kind) { return kind == 1 || kind == 3; }\n"),
                               ("popups/ShareSendLayer.h", "static constexpr int kShareTexts = 2;\n")):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            table = {"Known_cpp_1": "a", "Known_cpp_3": "b", "randomLabel_1": "c", "PopupTitle_AlertLayer": "d",
                     "RelicItem_cpp_1": "e", "plainKey": "", "RewardLayer_cpp_1": "f", "ShareLayer_cpp_msg_1": "g"}
            _, missing = check.missing_keys(root, table)
            self.assertEqual([key for key, _ in missing], ["Lost_cpp_2", "Lost_cpp_4", "Lost_cpp_6", "PopupTitle_StoreLayer",
                                       "RelicItem_cpp_2", "RewardLayer_cpp_3", "ShareLayer_cpp_msg_2", "plainKey",
                                       "randomLabel_9"])


if __name__ == "__main__":
    unittest.main()
