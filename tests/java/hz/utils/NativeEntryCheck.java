package hz.utils;

/**
 * Loads the core's shared library the way the app does and calls both native entries, so the
 * VM binds them by their standard names (no explicit registration). Exits with status 1 and a
 * message when an entry is missing or answers wrongly.
 */
public final class NativeEntryCheck {
    private NativeEntryCheck() {}

    public static void main(String[] args) {
        String library = args.length > 0 ? args[0] : "tamvocore";
        try {
            System.loadLibrary(library);
            // No platform feature answers queries in the bare library.
            String answer = HZUtils.javaActionRetString(12345);
            if (!"".equals(answer)) fail("javaActionRetString(12345) answered \"" + answer + "\", not \"\"");
            // Nothing waits for an answer: dropped without harm. Non-ASCII text crosses too.
            HZUtils.cppcallback(7, "Hund \uD83D\uDC36 \u72D7", 3);
            // A custom event without listeners, and a memory warning before any texture.
            HZUtils.cppcallback(0, "tamvo.check,1", 56);
            HZUtils.cppcallback(15, "", 0);
        } catch (UnsatisfiedLinkError error) {
            fail(error.toString());
        }
        System.out.println("native entries bound: cppcallback, javaActionRetString");
    }

    private static void fail(String message) {
        System.err.println("NativeEntryCheck: " + message);
        System.exit(1);
    }
}
