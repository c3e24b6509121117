package org.vorelgfx.cpp;

import java.util.ArrayList;
import java.util.List;

// Test double of the host activity: records the account names it is asked to copy.
public class AppActivity {
    private static final List<String> copied = new ArrayList<>();

    public static synchronized void CopyWXAccount(String account) {
        copied.add(account);
    }

    public static synchronized int copyCount() {
        return copied.size();
    }

    public static synchronized String copied(int index) {
        return copied.get(index);
    }
}
