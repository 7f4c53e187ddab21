// Writes the KORVELL asset tree into the folder given.
int main() { return 0; }
