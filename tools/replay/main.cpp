// Runs the real game code headless from a script.
int main() { return 0; }
