// The benchmark workbook written by Apache POI HSSF.
// Usage: java PoiWriter <file.xls>
import java.io.FileOutputStream;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;

public class PoiWriter {
  static final int ROWS_PER_SHEET = 50000, SHEETS = 2, DISTINCT = 20000;
  static final String[] SURNAMES = {"Rossi", "Bianchi", "Nicol\u00f2", "D\u2019Amico", "Citt\u00e0 \u20ac"};

  static double number(int g, int c) {
    switch (c) {
      case 6: return g;
      case 7: return g * 1.5;
      case 8: return g / 7.0;
      default: return g * -0.01;
    }
  }

  public static void main(String[] args) throws Exception {
    String[] pool = new String[DISTINCT];
    for (int k = 0; k < DISTINCT; ++k) pool[k] = "Paziente " + k + " " + SURNAMES[k % 5];
    try (HSSFWorkbook book = new HSSFWorkbook()) {
      for (int s = 0; s < SHEETS; ++s) {
        HSSFSheet sheet = book.createSheet("Foglio" + (s + 1));
        for (int r = 0; r < ROWS_PER_SHEET; ++r) {
          int g = s * ROWS_PER_SHEET + r;
          HSSFRow row = sheet.createRow(r);
          for (int c = 0; c < 6; ++c) row.createCell(c).setCellValue(pool[(g * 7 + c * 3331) % DISTINCT]);
          for (int c = 6; c < 10; ++c) row.createCell(c).setCellValue(number(g, c));
        }
      }
      try (FileOutputStream out = new FileOutputStream(args[0])) {
        book.write(out);
      }
    }
  }
}
